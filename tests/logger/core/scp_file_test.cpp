/*
 * Checks loading of an SCP file of calls. ScpCalls turns file text into calls in file order,
 * dropping comments, blanks and anything that is not a loggable call for this contest. ReadScpFile
 * reads a named file into a vector and returns an error text, empty when there is nothing wrong.
 * ScpFileProblem gives the same text without reading, and LocateScpFile picks the path from the
 * setting or the contest directory. The file tests run in a working directory from InWorkDir.
 */
#include "logger/core/scp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

using Calls = std::vector<std::string>;

// Calls are upper-cased and trimmed, and only the prefixes the first row keeps survive. Calls over
// 14 characters, the room of the CALL field, are dropped, and repeats stay in file order.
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
      {"control bytes and NULs are no calls", std::string("SP9\x1b[2J\nSP9A\0B\nSP9AA\nSP\x7f" "1\nSQ\x01\n", 33),
       {"SP9AA"}},
      {"punctuation is no call", "SP9-AA\nSP9.AA\nSP9AA?\nSP9AA\n", {"SP9AA"}},
  };
  // Each row is an expected list in file order, so any change in filtering or ordering fails with
  // the row's label.
  for (const auto& c : cases) EXPECT_EQ(ScpCalls(c.text), c.calls) << c.what;
}

class ScpFileTest : public testing::InWorkDir {};

// A missing file, or an empty name, is not a problem. The read still empties the vector, so no
// earlier calls are left behind.
TEST_F(ScpFileTest, AMissingFileGivesNoCallsAndNoProblem) {
  Calls calls{"left over"};
  EXPECT_EQ(ReadScpFile("MASTER.SCP", calls), "");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ReadScpFile("", calls), "");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ScpFileProblem("MASTER.SCP"), "");
}

// Whatever the setting names, the read ends at once: a FIFO without a
// writer, an endless device and a file far larger than any real one are
// not read; each says why, found before reading as after.
TEST_F(ScpFileTest, OnlyARegularFileOfAtMost64MbIsRead) {
  // A directory, a FIFO with no writer, two character devices and an oversized file cover every
  // kind that must be refused before reading.
  std::filesystem::create_directory("DIR.SCP");
  ASSERT_EQ(::mkfifo("FIFO.SCP", 0600), 0);
  {
    std::ofstream big("BIG.SCP", std::ios::binary);
    big << "SP9AA\n";
    // Seeking past the data and writing again gives a file of kScpMaxBytes + 6 bytes without
    // filling the disk, just over the limit.
    big.seekp(static_cast<std::streamoff>(kScpMaxBytes));
    big << "SP9BB\n";  // sparse: the size without the disk
  }
  // Exactly kScpMaxBytes bytes, so the limit itself is still read.
  Put("EDGE.SCP", "SP9AA\n" + std::string(kScpMaxBytes - 6, '\n'));
  const struct {
    const char* name;
    std::string problem;
  } cases[] = {
      {"DIR.SCP", "Is a directory"},
      {"FIFO.SCP", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/urandom", "not a regular file"},
      {"BIG.SCP", "larger than 64 MB"},
      {"EDGE.SCP", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Calls calls{"left over"};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadScpFile(c.name, calls), c.problem);
    // Each read must return within two seconds, which a blocking FIFO or an endless device would
    // break.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // A refused file leaves no calls. EDGE.SCP yields only SP9AA, since its remaining lines are
    // empty.
    EXPECT_EQ(calls, c.problem.empty() ? Calls{"SP9AA"} : Calls{});
    EXPECT_EQ(ScpFileProblem(c.name), c.problem);
  }
  if (::geteuid() != 0) {  // root reads whatever the mode says
    Put("LOCKED.SCP", "SP9AA\n");
    ::chmod("LOCKED.SCP", 0);
    Calls calls;
    EXPECT_EQ(ReadScpFile("LOCKED.SCP", calls), "Permission denied");
  }
}

TEST_F(ScpFileTest, ReadsTheCallsOfTheFileUpToADosEnd) {
  // Reading stops at the 0x1A byte. DL1X is dropped by the prefix filter, and the CR LF ends are
  // stripped.
  Put("MASTER.SCP", "# heading\r\nSP9AA\r\nDL1X\r\nSQ2BB\r\n\x1a");
  Calls calls;
  EXPECT_EQ(ReadScpFile("MASTER.SCP", calls), "");
  EXPECT_EQ(calls, (Calls{"SP9AA", "SQ2BB"}));
}

// A set path is returned as it stands, even if no such file exists, and an empty setting means no
// file. With no setting, a master.scp in the directory is found whatever its case. Before one
// exists, the result is empty or the system file, depending on the machine.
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
