#include "logger/core/scp_file.h"

#include <cerrno>

#include "lib/console/files.h"
#include "lib/util/text.h"
#include "logger/core/contest_rules.h"

namespace zelmor {
namespace {

constexpr std::size_t kCallFieldWidth = 14;

std::string_view Trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string LocateScpFile(const std::optional<std::string>& setting) {
  if (setting) return *setting;
  if (const auto local = FindExisting(kScpFileName); local && FileExists(*local)) return *local;
  if (FileExists(kSystemScpFile)) return std::string(kSystemScpFile);
  return "";
}

std::vector<std::string> ScpCalls(std::string_view text) {
  std::vector<std::string> calls;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#' || line.size() > kCallFieldWidth) continue;
    std::string call = UpcaseText(line);
    if (HasPolishPrefix(call)) calls.push_back(std::move(call));
  }
  return calls;
}

int ReadScpFile(const std::string& name, std::vector<std::string>& calls) {
  calls.clear();
  if (name.empty()) return 0;
  std::string bytes;
  if (int err = ReadFileBytes(name, bytes)) return err == ENOENT ? 0 : err;
  calls = ScpCalls(std::string_view(bytes).substr(0, TextEnd(bytes)));
  return 0;
}

}  // namespace zelmor
