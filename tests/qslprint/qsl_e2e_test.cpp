// The built label printer in a real terminal (tmux, 80x25): picking files,
// moving, previewing, printing to the label file and to printers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/qslprint/qsl_fixture.h"
#include "tests/support/tmux_session.h"

namespace zelmor::qsl::testing {
namespace {

using zelmor::testing::BuiltProgram;
using zelmor::testing::MakeTempDir;
using zelmor::testing::ReadFile;
using zelmor::testing::TmuxSession;
using zelmor::testing::WriteFile;

// The label QSO 4 should produce: six text lines and two empty ones, each ended by CR LF.
const std::string kLabelOf4 =
    "To radio :      SP4CALL\r\nConfirming 2-way CW  contact\r\n03-06-97 at 1512Z on 20 m  RST 599\r\n"
    "RIG :  TS50\r\nANT :  GP\r\nVy 73 & GL de OPS - DL1AA\r\n\r\n\r\n";

// The program writes from its own process, so the file is polled every 50 ms until its bytes match
// exactly or timeoutMs passes.
bool WaitForFile(const std::string& path, const std::string& bytes, int timeoutMs = 5000) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (ReadFile(path) == bytes) return true;
    ::usleep(50 * 1000);
  }
  return false;
}

class QslInTerminal : public ::testing::Test {
 protected:
  // Each test starts in its own temporary directory holding the operator file and a five-QSO log,
  // which TearDown removes.
  void SetUp() override {
    WriteFile(Path("OPS.USR"), kOpsFile);
    WriteFile(Path("contest.log"), LogBytes(Qsos(5, [](int k) { return "SP" + std::to_string(k) + "CALL"; })));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Operator file A, log A, and the list on screen.
  void PickFiles(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.WaitForText("OPERATOR FILE")) << tmux.Dump();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("A.  contest")) << tmux.Dump();
    tmux.SendKeys({"Enter"});
    // The title shows the log name upper-cased, and QSO 5 is on screen row 6 because list row r is
    // drawn on screen row r+1.
    ASSERT_TRUE(tmux.WaitForRow(1, " CONTEST.LOG ")) << tmux.Dump();
    ASSERT_TRUE(tmux.WaitForRow(6, "SP5CALL")) << tmux.Dump();
  }

  void PrintSelected(TmuxSession& tmux) {
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Print this label ? (Y/N)")) << tmux.Dump();
    tmux.Type("y");
  }

  std::string dir_ = MakeTempDir("qsl-e2e");
};

TEST_F(QslInTerminal, PreviewThenPrintToTheLabelFileAndToAFilePrinter) {
  TmuxSession tmux(BuiltProgram("zelmorqsl"), dir_,
                   {{"ZELMOR_PRN1", "file:" + Path("printer.out")}, {"ZELMOR_PRN2", "none"}});
  PickFiles(tmux);
  EXPECT_TRUE(tmux.WaitForText("CALL :  DL1AA"));
  EXPECT_TRUE(tmux.WaitForText("TARGET: CONTEST.QSL"));
  // Up moves from the last QSO, 5, to QSO 4 before F6 opens the preview.
  tmux.SendKeys({"Up"});
  tmux.SendKeys({"F6"});
  ASSERT_TRUE(tmux.WaitForText("V I E W   1 X 3.5")) << tmux.Dump();
  EXPECT_TRUE(tmux.WaitForText("To radio :      SP4CALL")) << tmux.Dump();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(5, "SP4CALL")) << tmux.Dump();

  PrintSelected(tmux);
  // The label file gets three control bytes and an extra CR LF before the label.
  ASSERT_TRUE(WaitForFile(Path("CONTEST.QSL"), "\x1B\x40\x0F\r\n" + kLabelOf4)) << ReadFile(Path("CONTEST.QSL"));
  EXPECT_TRUE(tmux.WaitForRow(5, "<--QSL")) << tmux.Dump();

  // F3 then a and Enter switch the target from the label file to the first printer.
  tmux.SendKeys({"F3", "a", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("TARGET: PRINTER (LPT1)")) << tmux.Dump();
  tmux.SendKeys({"Down"});
  PrintSelected(tmux);
  // The printer job has the same control bytes with no CR LF after them, and it carries QSO 5's
  // call.
  const std::string job = "\x1B\x40\x0F" + std::string(kLabelOf4).replace(kLabelOf4.find("SP4"), 3, "SP5");
  ASSERT_TRUE(WaitForFile(Path("printer.out"), job)) << ReadFile(Path("printer.out"));
  EXPECT_TRUE(tmux.WaitForRow(6, "<--QSL")) << tmux.Dump();

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Do you really want to quit ?")) << tmux.Dump();
  tmux.Type("y");
  // WaitForExit returns the program's exit status, 0 for a confirmed quit.
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_TRUE(tmux.WaitForText(" ZELMOR-QSL ver 1.0")) << tmux.Dump();
  // The log is only read.
  EXPECT_EQ(ReadFile(Path("contest.log")),
            LogBytes(Qsos(5, [](int k) { return "SP" + std::to_string(k) + "CALL"; })));
}

// A printer not ready after three tries: each box names it and says why,
// then the list is back with the run's marks; once the printer is there the
// same QSO prints.
TEST_F(QslInTerminal, APrinterThatIsNotReadyIsReportedThreeTimesThenTheListIsBack) {
  // The setting names a relative path that does not exist in the work directory.
  TmuxSession tmux(BuiltProgram("zelmorqsl"), dir_, {{"ZELMOR_PRN1", "no-such-lp0"}});
  PickFiles(tmux);
  // The first print goes to the label file, so QSO 5 is marked before the printer is chosen.
  PrintSelected(tmux);  // QSO 5 to the label file
  ASSERT_TRUE(tmux.WaitForRow(6, "<--QSL")) << tmux.Dump();
  tmux.SendKeys({"F3", "a", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("TARGET: PRINTER (LPT1)")) << tmux.Dump();
  tmux.SendKeys({"Up"});
  PrintSelected(tmux);
  for (int shown = 1; shown <= 3; ++shown) {
    ASSERT_TRUE(tmux.WaitForRow(13, " Printer error - no-such-lp0: No such file or directory - Press"))
        << shown << tmux.Dump();
    tmux.SendKeys({"Escape"});
    ::usleep(200 * 1000);  // the next box comes (or the list) before the next Esc
  }
  ASSERT_TRUE(tmux.WaitForRow(5, "SP4CALL")) << tmux.Dump();
  // Gives the last box up to two seconds to go from the screen.
  for (int polls = 0; polls < 40 && tmux.Dump().find("Printer error") != std::string::npos; ++polls)
    ::usleep(50 * 1000);
  EXPECT_EQ(tmux.Dump().find("Printer error"), std::string::npos) << tmux.Dump();
  // -1 means the program has not exited within 300 ms.
  EXPECT_EQ(tmux.WaitForExit(300), -1);  // still running
  // QSO 5 keeps its mark from the label file while QSO 4, whose job failed, gets none.
  EXPECT_NE(tmux.Screen()[5].find("<--QSL"), std::string::npos) << tmux.Dump();
  EXPECT_EQ(tmux.Screen()[4].find("<--QSL"), std::string::npos) << tmux.Dump();

  // Once the path exists it opens as a device with no status line, so the same QSO now prints.
  WriteFile(Path("no-such-lp0"), "");
  PrintSelected(tmux);
  ASSERT_TRUE(WaitForFile(Path("no-such-lp0"), "\x1B\x40\x0F" + kLabelOf4)) << ReadFile(Path("no-such-lp0"));
  EXPECT_TRUE(tmux.WaitForRow(5, "<--QSL")) << tmux.Dump();
  EXPECT_TRUE(tmux.WaitForRow(6, "<--QSL")) << tmux.Dump();
}

TEST(QslCommandLine, HelpVersionAndNoTerminalTouchNoFile) {
  const std::string dir = MakeTempDir("qsl-cli");
  const std::string run = "cd " + dir + " && " + BuiltProgram("zelmorqsl");
  // std::system returns a wait status, so WEXITSTATUS takes the exit code out of it.
  auto status = [](const std::string& cmd) { return WEXITSTATUS(std::system(cmd.c_str())); };
  EXPECT_EQ(status(run + " --help >out.txt"), 0);
  EXPECT_NE(ReadFile(dir + "/out.txt").find("Usage: zelmorqsl"), std::string::npos);
  EXPECT_EQ(status(run + " --version >out.txt"), 0);
  EXPECT_EQ(ReadFile(dir + "/out.txt"), "zelmorqsl 1.0\n");
  WriteFile(dir + "/A.LOG", "");
  // With standard input from /dev/null there is no terminal, so the program exits with status 1
  // and a message on stderr.
  EXPECT_EQ(status(run + " </dev/null >out.txt 2>err.txt"), 1);
  EXPECT_NE(ReadFile(dir + "/err.txt").find("needs a terminal"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/A.QSL"));
  // Only A.LOG, out.txt and err.txt are in the directory, so neither run created a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelmor::qsl::testing
