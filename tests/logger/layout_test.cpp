// The logger's folders are floors: a file includes its own folder and the
// folders below it, never one above or beside it. This reads every
// include of logger/ and names each one that breaks the rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom to top; folders on one floor do not include each other.
const std::map<std::string, int> kFloors{
    {"core", 1}, {"keyer", 2}, {"outputs", 3}, {"rig", 3}, {"net", 3}, {"cluster", 3}, {"voice", 3}, {"score_report", 3}, {"screens", 4}, {"commands", 5}, {"entry", 6}, {"", 7},
};

// The folder of logger/ a path names ("" for logger/main.cpp itself).
std::optional<std::string> FolderOf(const fs::path& relative) {
  auto it = relative.begin();
  if (it == relative.end() || *it != "logger") return std::nullopt;
  ++it;
  if (it == relative.end()) return std::nullopt;
  const fs::path first = *it;
  return ++it == relative.end() ? std::string() : first.string();
}

// Every include of `file` that reaches into `top` (logger/ or lib/).
std::vector<std::string> IncludesInto(const fs::path& file, const std::string& top) {
  const std::regex include(R"(^\s*#\s*include\s*"()" + top + R"(/[^"]+)\")");
  std::vector<std::string> found;
  std::ifstream in(file);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, include)) found.push_back(m[1]);
  return found;
}

// What is wrong with one include, or "" when it runs downward.
std::string Fault(const std::string& from, const std::string& included) {
  const std::optional<std::string> to = FolderOf(included);
  if (!to || to->empty() || !kFloors.contains(*to)) return "a folder of logger/ that has no floor";
  if (!kFloors.contains(from)) return "a file in a folder that has no floor";
  if (*to == from) return "";
  return kFloors.at(*to) < kFloors.at(from) ? "" : "a folder on the same floor or above";
}

std::vector<std::string> Violations(const fs::path& root) {
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(root / "logger")) {
    const fs::path ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const fs::path relative = fs::relative(entry.path(), root);
    const std::string from = FolderOf(relative).value_or("?");
    for (const std::string& included : IncludesInto(entry.path(), "logger")) {
      const std::string why = Fault(from, included);
      if (!why.empty()) faults.push_back(relative.string() + " includes " + included + ": " + why);
    }
  }
  return faults;
}

TEST(LoggerLayoutTest, EveryIncludeRunsDownward) {
  const fs::path root = ZELMOR_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "logger")) << root;
  std::string report;
  for (const std::string& fault : Violations(root)) report += fault + "\n";
  EXPECT_EQ(report, "");
}

// The contest model draws nothing: of lib/ it includes the utilities and
// the services under the console (clock, files, memory, ports), no more.
bool ModelMayInclude(const std::string& included) {
  static const std::regex allowed(R"(lib/util/[a-z_]+\.h|lib/console/(clock|files|memory|fatal|port_table|cp437)\.h)");
  return std::regex_match(included, allowed);
}

TEST(LoggerLayoutTest, TheModelIncludesNoConsole) {
  const fs::path root = ZELMOR_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "logger" / "core")) << root;
  std::string report;
  for (const auto& entry : fs::directory_iterator(root / "logger" / "core"))
    for (const std::string& included : IncludesInto(entry.path(), "lib"))
      if (!ModelMayInclude(included)) report += entry.path().filename().string() + " includes " + included + "\n";
  EXPECT_EQ(report, "");
}

TEST(LoggerLayoutTest, TheModelRuleAllowsOnlyServicesBelowTheConsole) {
  for (const char* header : {"lib/util/text.h", "lib/console/files.h", "lib/console/clock.h"})
    EXPECT_TRUE(ModelMayInclude(header)) << header;
  for (const char* header : {"lib/console/console.h", "lib/console/screen.h", "lib/ui/popup.h"})
    EXPECT_FALSE(ModelMayInclude(header)) << header;
}

// The rule itself, on the cases that matter.
TEST(LoggerLayoutTest, TheRuleAllowsOnlyFoldersBelow) {
  struct Case {
    std::string from, included;
    bool allowed;
  };
  const std::vector<Case> cases{
      {"core", "logger/core/qso_table.h", true},
      {"core", "logger/keyer/keyer.h", false},
      {"core", "logger/screens/main_screen.h", false},
      {"keyer", "logger/keyer/logger.h", true},
      {"keyer", "logger/screens/main_screen.h", false},
      {"outputs", "logger/rig/radio.h", false},
      {"rig", "logger/outputs/adif.h", false},
      {"net", "logger/core/station_log.h", true},
      {"net", "logger/rig/radio.h", false},
      {"net", "logger/screens/score_panel.h", false},
      {"entry", "logger/net/net_link.h", true},
      {"screens", "logger/keyer/keyer.h", true},
      {"screens", "logger/commands/quit.h", false},
      {"commands", "logger/entry/startup.h", false},
      {"entry", "logger/commands/quit.h", true},
      {"", "logger/entry/startup.h", true},
      {"entry", "logger/misc/thing.h", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Fault(c.from, c.included).empty(), c.allowed) << c.from << " -> " << c.included;
}

}  // namespace
