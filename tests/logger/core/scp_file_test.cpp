#include "logger/core/scp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

using Calls = std::vector<std::string>;

TEST(ScpCalls, KeepOnlyCallsThisContestCanWork) {
  const struct {
    const char* what;
    std::string text;
    Calls calls;
  } cases[] = {
      {"a world-wide sample keeps the Polish prefixes",
       "DL1ABC\nSP9ABC\nK1AR\nSQ5X\n3Z0A\nHF0POL\nSN1A\nSO2B\nSR3C\nSX1A\n9A1A\nOK1XX\nS51A\n",
       {"SP9ABC", "SQ5X", "3Z0A", "HF0POL", "SN1A", "SO2B", "SR3C"}},
      {"comments, the file's own heading among them", "#\n# Release 2023.05.02.00\n#SP9XX\nSP9AA\n", {"SP9AA"}},
      {"CR LF line ends and blanks around a call", "SP9AA\r\n  SP9BB \r\n\tSP9CC\t\r\n", {"SP9AA", "SP9BB", "SP9CC"}},
      {"lower-case lines", "sp9aa\nSq5Xy\n", {"SP9AA", "SQ5XY"}},
      {"empty lines and a last line without its end", "\n\r\n\nSP9AA\n\nSP9BB", {"SP9AA", "SP9BB"}},
      {"a portable call", "SP9ABC/P\n", {"SP9ABC/P"}},
      {"a call longer than the CALL field cannot be logged", "SP9ABCDEFGHIJK\nSP9ABCDEFGHIJKL\n", {"SP9ABCDEFGHIJK"}},
      {"order and repeats as in the file", "SQ1B\nSP1A\nSQ1B\n", {"SQ1B", "SP1A", "SQ1B"}},
      {"an empty file", "", {}},
      {"comments only", "# nothing\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScpCalls(c.text), c.calls) << c.what;
}

class ScpFileTest : public testing::InWorkDir {};

TEST_F(ScpFileTest, AMissingFileGivesNoCallsAndNoError) {
  Calls calls{"left over"};
  EXPECT_EQ(ReadScpFile("MASTER.SCP", calls), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ReadScpFile("", calls), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ScpFileTest, AFileThatCannotBeReadReturnsItsErrno) {
  std::filesystem::create_directory("MASTER.SCP");
  Calls calls;
  EXPECT_EQ(ReadScpFile("MASTER.SCP", calls), EISDIR);
  if (::geteuid() != 0) {  // root reads whatever the mode says
    Put("LOCKED.SCP", "SP9AA\n");
    ::chmod("LOCKED.SCP", 0);
    EXPECT_EQ(ReadScpFile("LOCKED.SCP", calls), EACCES);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(ScpFileTest, ReadsTheCallsOfTheFileUpToADosEnd) {
  Put("MASTER.SCP", "# heading\r\nSP9AA\r\nDL1X\r\nSQ2BB\r\n\x1a");
  Calls calls;
  EXPECT_EQ(ReadScpFile("MASTER.SCP", calls), 0);
  EXPECT_EQ(calls, (Calls{"SP9AA", "SQ2BB"}));
}

TEST_F(ScpFileTest, TheSettingWinsThenTheContestDirectoryWhateverTheCase) {
  EXPECT_EQ(LocateScpFile(std::string("/elsewhere/CALLS.SCP")), "/elsewhere/CALLS.SCP");
  EXPECT_EQ(LocateScpFile(std::string("")), "");  // set but empty: no file at all
  const std::string without = LocateScpFile(std::nullopt);
  EXPECT_TRUE(without.empty() || without == kSystemScpFile) << without;
  Put("master.scp", "SP9AA\n");
  EXPECT_EQ(LocateScpFile(std::nullopt), "master.scp");
  EXPECT_EQ(LocateScpFile(std::string("OTHER.SCP")), "OTHER.SCP");
}

}  // namespace
}  // namespace zelmor
