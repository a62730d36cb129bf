// The contest's output files as an operator makes them: PRINTLOG with its
// dialog, ADIF and LOG/RES typed into CALL of the real logger in a real
// terminal, their notices and files; a file that cannot be written shows an
// error box and the logging goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

class OutputsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("outputs-e2e");
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(TestStation()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<TmuxSession> Start() {
    auto s = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_,
                                           FakeTimeEnv("2026-12-16 14:05:30"));
    EXPECT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
    return s;
  }
  static void Log(TmuxSession& s, const std::string& call, const std::string& province) {
    s.Type(call);
    s.SendKeys({"Enter", "Enter", "Enter"});
    s.Type(province);
    s.SendKeys({"Enter"});
  }
  static void Command(TmuxSession& s, const std::string& text) {
    s.Type(text);
    s.SendKeys({"Enter"});
  }
  std::string File(const std::string& name) const { return ReadFile(dir_ + "/" + name); }
  std::string dir_;
};

TEST_F(OutputsE2e, PrintlogAdifAndResWriteTheirFilesAndSaySo) {
  auto s = Start();
  Log(*s, "SP9ABC", "K");
  Log(*s, "SP5XYZ", "B");
  ASSERT_TRUE(s->WaitForRow(11, "   2 1405 SP5XYZ")) << s->Dump();

  // The dialog asks again after a refused power and a refused page length.
  Command(*s, "PRINTLOG");
  for (const char* answer : {"IC-7300", "0", "100", "DIPOLE", "DL1ABC", "DARC", "25", "30"}) {
    s->Type(answer);
    s->SendKeys({"Enter"});
  }
  ASSERT_TRUE(s->WaitForText(" CONTEST LOG OK -> TEST.FIL !")) << s->Dump();
  EXPECT_TRUE(s->WaitForText(" CABRILLO LOG OK -> TEST.CBR !")) << s->Dump();
  const std::string cabrillo = File("TEST.CBR");
  EXPECT_NE(cabrillo.find("START-OF-LOG:"), std::string::npos) << cabrillo;
  EXPECT_NE(cabrillo.find("SP9ABC"), std::string::npos) << cabrillo;
  EXPECT_NE(cabrillo.find("SP5XYZ"), std::string::npos) << cabrillo;
  EXPECT_NE(cabrillo.find("\r\n"), std::string::npos) << "CR LF line ends";
  const std::string printed = File("TEST.FIL");
  EXPECT_NE(printed.find("IC-7300"), std::string::npos);
  EXPECT_NE(printed.find("SP5XYZ"), std::string::npos);
  EXPECT_NE(printed.find('\f'), std::string::npos) << "pages end in form feeds";

  Command(*s, "ADIF");
  ASSERT_TRUE(s->WaitForText(" CONVERSION READY -> TEST.ADI !")) << s->Dump();
  const std::string adif = File("TEST.ADI");
  EXPECT_NE(adif.find(":6>SP9ABC"), std::string::npos) << adif;
  EXPECT_NE(adif.find("<eor>"), std::string::npos) << adif;

  Command(*s, "LOG/RES");
  ASSERT_TRUE(s->WaitForText(" CONVERSION READY -> TEST.RES !")) << s->Dump();
  EXPECT_NE(File("TEST.RES").find("SP5XYZ"), std::string::npos);
}

TEST_F(OutputsE2e, AFileThatCannotBeWrittenShowsAnErrorBoxAndLoggingGoesOn) {
  // A directory where the listing should go: the rename over it fails as a
  // full disk or a read-only directory would, and the logger must go on.
  fs::create_directory(dir_ + "/TEST.RES");
  auto s = Start();
  Log(*s, "SP9ABC", "K");
  ASSERT_TRUE(s->WaitForRow(10, "   1 1405 SP9ABC")) << s->Dump();
  Command(*s, "LOG/RES");
  ASSERT_TRUE(s->WaitForText("TEST.RES not written: Is a directory")) << s->Dump();
  s->SendKeys({"Escape"});
  // The box closes before the next call is typed.
  bool closed = false;
  for (int waited = 0; waited < 5000 && !closed; waited += 50) {
    closed = s->Dump().find("not written") == std::string::npos;
    if (!closed) ::usleep(50'000);
  }
  ASSERT_TRUE(closed) << s->Dump();
  Log(*s, "SP5XYZ", "B");
  ASSERT_TRUE(s->WaitForRow(11, "   2 1405 SP5XYZ")) << s->Dump();
  EXPECT_EQ(fs::file_size(dir_ + "/TEST.LOG"), 2u * 54u) << "both QSOs are on disk";
  EXPECT_TRUE(fs::is_directory(dir_ + "/TEST.RES"));
}

}  // namespace
}  // namespace zelmor::testing
