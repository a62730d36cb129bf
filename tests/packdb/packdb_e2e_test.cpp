// The built program in a real terminal: tmux at 80x25, keys typed as a user
// would, the screen read back, the files checked afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include <filesystem>

#include "tests/packdb/packdb_test_support.h"
#include "tests/support/tmux_session.h"

namespace zelmor::packdb {
namespace {

using zelmor::testing::BuiltProgram;
using zelmor::testing::MakeTempDir;
using zelmor::testing::ReadFile;
using zelmor::testing::TmuxSession;
using zelmor::testing::WriteFile;
using testing::CrLf;

// A screen row as characters, so text can be checked at its column.
std::u32string Chars(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : b & (0x3F >> (len - 1));
    for (int k = 1; k < len && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    out += c;
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// The text at a 1-based column of a 1-based row.
std::u32string TextAt(const std::vector<std::string>& rows, int col, int row, std::size_t len) {
  if (row < 1 || static_cast<std::size_t>(row) > rows.size()) return {};
  const std::u32string line = Chars(rows[static_cast<std::size_t>(row - 1)]);
  if (static_cast<std::size_t>(col - 1) >= line.size()) return {};
  return line.substr(static_cast<std::size_t>(col - 1), len);
}

std::u32string U(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

class PackDbInTerminal : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_ = MakeTempDir("packdb-e2e");
};

TEST_F(PackDbInTerminal, AsksToOverwriteThenMergesAndLeavesTheSummaryOnScreen) {
  const std::string first = CrLf({"SP1ABC        K", "sp1abc        k", "SP1ABC        W", "SP5COM        B"});
  const std::string second = CrLf({"SP9NEW        M", "SP5COM        B", "SP9NEW        M"});
  WriteFile(Path("A.DAT"), first);
  WriteFile(Path("b.dat"), second);
  WriteFile(Path("C.DAT"), "an earlier result\r\n");

  TmuxSession tmux(BuiltProgram("packdb") + " a.dat B.DAT c.dat", dir_);
  ASSERT_TRUE(tmux.WaitForText("exists! Overwrite?")) << tmux.Tmux();
  auto rows = tmux.Screen();
  EXPECT_EQ(TextAt(rows, 15, 2, 1), U"\u2554");
  EXPECT_EQ(TextAt(rows, 65, 11, 1), U"\u255D");
  EXPECT_EQ(TextAt(rows, 26, 3, 28), U("ZELMOR - C O N T E S T  (WW)"));
  EXPECT_EQ(TextAt(rows, 21, 6, 40), U("SYNTAX:  PACKDB [file1] [file2] [file3] "));
  EXPECT_EQ(TextAt(rows, 20, 10, 36), U(" File C.DAT exists! Overwrite?   Y/N"));

  tmux.Type("y");
  ASSERT_EQ(tmux.WaitForExit(), 0);
  // The alternate screen is gone; the summary stays where the box was.
  rows = tmux.Screen();
  EXPECT_EQ(TextAt(rows, 15, 2, 1), U"\u2554");
  EXPECT_EQ(TextAt(rows, 24, 6, 26), U("File   A.DAT = 4 writ.=> 3"));
  EXPECT_EQ(TextAt(rows, 24, 7, 26), U("File   B.DAT = 3 writ.=> 1"));
  EXPECT_EQ(TextAt(rows, 28, 8, 22), U("Records compressed = 3"));
  EXPECT_EQ(TextAt(rows, 27, 10, 26), U("Result   C.DAT = 4 writen."));

  EXPECT_EQ(ReadFile(Path("A.DAT")), CrLf({"SP1ABC        K", "SP1ABC        W", "SP5COM        B"}));
  EXPECT_EQ(ReadFile(Path("b.dat")), CrLf({"SP9NEW        M", "SP5COM        B"}));
  EXPECT_EQ(ReadFile(Path("A.OLD")), first);
  EXPECT_EQ(ReadFile(Path("B.OLD")), second);
  EXPECT_EQ(ReadFile(Path("C.DAT")),
            CrLf({"SP1ABC        K", "SP1ABC        W", "SP5COM        B", "SP9NEW        M"}));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT", "A.OLD", "B.OLD", "C.DAT", "b.dat"}));
}

TEST_F(PackDbInTerminal, AnUnreadableInputEndsWithTheErrorReportAndNoFileChanged) {
  WriteFile(Path("A.DAT"), CrLf({"SP1ABC        K"}));
  ASSERT_EQ(::mkdir(Path("B.DAT").c_str(), 0755), 0);

  TmuxSession tmux(BuiltProgram("packdb") + " A.DAT B.DAT C.DAT", dir_);
  ASSERT_EQ(tmux.WaitForExit(), 1);
  bool reported = false;
  for (const auto& row : tmux.Screen()) reported |= row.rfind("packdb: B.DAT: read failed: Is a directory", 0) == 0;
  EXPECT_TRUE(reported) << ::testing::PrintToString(tmux.Screen());
  EXPECT_EQ(ReadFile(Path("A.DAT")), CrLf({"SP1ABC        K"}));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT", "B.DAT"}));
}

// packdb from a script or a cron job: no terminal, plain lines out, an exit
// status that tells, and an existing result kept unless -y says otherwise.
class PackDbPlain : public PackDbInTerminal {
 protected:
  struct Outcome {
    int status;
    std::string out, err;
  };
  Outcome Run(const std::string& args) {
    const std::string cmd = "cd '" + dir_ + "' && " + BuiltProgram("packdb") + " " + args +
                            " </dev/null >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Path("out.txt")), ReadFile(Path("err.txt"))};
    std::filesystem::remove(Path("out.txt"));
    std::filesystem::remove(Path("err.txt"));
    return o;
  }
};

TEST_F(PackDbPlain, WorksAsAPlainCommand) {
  const std::string first = CrLf({"SP1ABC        K", "SP1ABC        K"});
  WriteFile(Path("A.DAT"), first);
  WriteFile(Path("B.DAT"), CrLf({"SP9NEW        M"}));
  WriteFile(Path("C.DAT"), "an earlier result\r\n");

  Outcome refused = Run("A.DAT B.DAT C.DAT");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "packdb: C.DAT exists; give -y to overwrite it\n");
  EXPECT_NE(refused.out.find("Program aborted !\n"), std::string::npos) << refused.out;
  EXPECT_EQ(ReadFile(Path("C.DAT")), "an earlier result\r\n");
  EXPECT_EQ(ReadFile(Path("A.DAT")), first);

  Outcome done = Run("-y A.DAT B.DAT C.DAT");
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out,
            "File   A.DAT = 2 writ.=> 1\n"
            "File   B.DAT = 1 writ.=> 1\n"
            "Records compressed = 1\n"
            "Result   C.DAT = 2 writen.\n");
  EXPECT_EQ(ReadFile(Path("C.DAT")), CrLf({"SP1ABC        K", "SP9NEW        M"}));
  EXPECT_EQ(ReadFile(Path("A.OLD")), first);

  Outcome missing = Run("A.DAT X.DAT D.DAT");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("Error  - file X.DAT not found..\n"), std::string::npos) << missing.out;
}

TEST_F(PackDbPlain, HelpAndVersionTouchNoFile) {
  Outcome version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "packdb 4.00\xC3\x9F\n");
  Outcome help = Run("A.DAT --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: packdb [-y] FILE1 FILE2 RESULT\n", 0), 0u) << help.out;
  Outcome option = Run("-q A.DAT B.DAT");
  EXPECT_EQ(option.status, 1);
  EXPECT_EQ(option.err, "packdb: unknown option -q (try --help)\n");
  Outcome tooMany = Run("A.DAT B.DAT C.DAT D.DAT");
  EXPECT_EQ(tooMany.status, 1);
  EXPECT_EQ(tooMany.err, "packdb: 4 file names given; it takes three: FILE1 FILE2 RESULT (try --help)\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace zelmor::packdb
