// The typed commands as an operator uses them: the real logger in a real
// terminal, commands typed into CALL, their panel values, lists and charts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

class CommandsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("commands-e2e");
    ContestData data = TestStation();
    data.KeyingPort = 0x3F8 + 4;  // COM1's modem-control register
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(data));
    trace_ = dir_ + "/trace.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<TmuxSession> Start() {
    std::vector<std::pair<std::string, std::string>> env = FakeTimeEnv("2026-12-16 14:05:30");
    env.insert(env.end(), {{"ZELMOR_COM1", "virtual"}, {"ZELMOR_COM2", ""}, {"ZELMOR_LPT1", "virtual"},
                           {"ZELMOR_TRACE", trace_}});
    auto s = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_, env);
    EXPECT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
    return s;
  }
  static void Command(TmuxSession& s, const std::string& text) {
    s.Type(text);
    s.SendKeys({"Enter"});
  }
  // Polls until the text is no longer on the screen.
  static bool WaitGone(TmuxSession& s, const std::string& text, int timeoutMs = 5000) {
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
      if (s.Dump().find(text) == std::string::npos) return true;
      ::usleep(50'000);
    }
    return false;
  }
  // The last state the trace gives a line ("KEY", "PTT"): 0 when never set.
  int LastState(const std::string& line) {
    std::istringstream in(ReadFile(trace_));
    long long micros = 0;
    std::string name;
    int value = 0, last = 0;
    while (in >> micros >> name >> value)
      if (name == line) last = value;
    return last;
  }
  std::string dir_, trace_;
};

TEST_F(CommandsE2e, TheCommandsShowTheirSwitchesListsAndCharts) {
  auto s = Start();
  // The settings panel after start-up.
  ASSERT_TRUE(s->WaitForRow(2, "ZELMOR - C O N T E S T  (WW) ver 4.00")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(4, "F I L E   :   TEST          D B A S E :  OFF")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(5, "C A L L   :   DL1ABC        CW TONE   :  500 Hz")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(6, "CW ACCEL. :   0 WPM         S P E E D :  22 WPM")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(7, "PORT CW   :   COM1          CW ABBREV :  ON")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(8, "SETUP     :   DEFAULT.SET   F1 LOOP   :  OFF")) << s->Dump();

  for (const char* call : {"SP9ABC", "SP5XYZ"}) {
    s->Type(call);
    s->SendKeys({"Enter", "Enter", "Enter"});
    s->Type("K");
    s->SendKeys({"Enter"});
  }
  ASSERT_TRUE(s->WaitForRow(11, "   2 1405 SP5XYZ")) << s->Dump();

  // FIXSP puts the prefix into CALL; DBASE keeps it there.
  Command(*s, "FIXSP");
  ASSERT_TRUE(s->WaitForRow(12, "   3      SP")) << s->Dump();
  s->SendKeys({"BSpace", "BSpace"});
  Command(*s, "DBASE");
  EXPECT_TRUE(s->WaitForRow(4, "D B A S E :  ON")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(12, "   3      SP")) << s->Dump();
  s->SendKeys({"BSpace", "BSpace"});
  Command(*s, "FIXSP");

  Command(*s, "CQCQ3");
  EXPECT_TRUE(s->WaitForRow(8, "F1 LOOP   :  ON 3 sec.")) << s->Dump();
  Command(*s, "CQCQ");
  EXPECT_TRUE(s->WaitForRow(8, "F1 LOOP   :  OFF")) << s->Dump();
  s->SendKeys({"Escape"});  // a CQ already on its way stops
  ::usleep(150'000);  // a lone ESC is told from an Alt key by the silence after it

  Command(*s, "QRQ30");
  EXPECT_TRUE(s->WaitForRow(6, "CW ACCEL. :   30 WPM")) << s->Dump();
  Command(*s, "SOUND700");  // the sidetone was on: now off, at 700 Hz
  EXPECT_TRUE(s->WaitForRow(5, "CW TONE   :  OFF")) << s->Dump();
  Command(*s, "SOUND");
  EXPECT_TRUE(s->WaitForRow(5, "CW TONE   :  700 Hz")) << s->Dump();

  Command(*s, "MEM");
  EXPECT_TRUE(s->WaitForRow(25, "  Memory available for ")) << s->Dump();

  Command(*s, "K");  // the province filter
  EXPECT_TRUE(s->WaitForRow(19, "       1 1405 SP9ABC         20  59  59  K   SSB   3  K")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(20, "       2 1405 SP5XYZ         20  59  59  K   SSB   3")) << s->Dump();

  Command(*s, "MULT");
  EXPECT_TRUE(s->WaitForRow(19, "MULTIPLIERS WKD/REMAINING")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(23, "20   B  C  D  F  G  J  K  L  M  O  P  R  S  U  W  Z  <1/15>")) << s->Dump();

  Command(*s, "LIST");
  ASSERT_TRUE(s->WaitForText("LIST OF MULTIPL.")) << s->Dump();
  EXPECT_TRUE(s->WaitForText("K - PODKARPACKIE")) << s->Dump();
  s->Type("x");
  EXPECT_TRUE(WaitGone(*s, "LIST OF MULTIPL.")) << s->Dump();

  Command(*s, "QSO/H");
  ASSERT_TRUE(s->WaitForText("QSOs - HOUR")) << s->Dump();
  EXPECT_TRUE(s->WaitForText("\u2588")) << s->Dump();  // the bar of hour 14
  s->Type("x");
  EXPECT_TRUE(WaitGone(*s, "QSOs - HOUR")) << s->Dump();

  Command(*s, "QSO/M");
  ASSERT_TRUE(s->WaitForText("QSOs-BAND-MODE")) << s->Dump();
  EXPECT_TRUE(s->WaitForText("160m")) << s->Dump();
  s->Type("x");
  EXPECT_TRUE(WaitGone(*s, "QSOs-BAND-MODE")) << s->Dump();

  // The keying port: a missing one is refused, an existing one shown.
  Command(*s, "COM2");
  EXPECT_TRUE(s->WaitForRow(25, "  No COM2on this machine...")) << s->Dump();
  Command(*s, "LPT1");
  EXPECT_TRUE(s->WaitForRow(7, "PORT CW   :   LPT1")) << s->Dump();

  // Nothing of it was logged, and quitting leaves the lines released.
  EXPECT_TRUE(s->WaitForRow(12, "   3")) << s->Dump();
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(ReadFile(dir_ + "/TEST.LOG").size(), 2u * 54u);
  EXPECT_EQ(LastState("KEY"), 0);
  EXPECT_EQ(LastState("PTT"), 0);
}

}  // namespace
}  // namespace zelmor::testing
