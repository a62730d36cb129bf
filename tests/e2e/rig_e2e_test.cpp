// The logger following a real rigctld that runs Hamlib's dummy radio: the
// entry line moves with the radio, SSB transmit switches its PTT by CAT.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "logger/core/contest_file.h"
#include "tests/support/peer_process.h"
#include "tests/support/rigctld.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEntryRow = 10;  // the entry line's screen row before any QSO

class RigE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("rigctld") || !OnPath("rigctl")) GTEST_SKIP() << "rigctld/rigctl not installed (libhamlib-utils)";
    dir_ = MakeTempDir("rig-e2e");
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(TestStation()));
    rig_ = std::make_unique<Rigctld>(FreeLocalPort(SOCK_STREAM));
    ASSERT_TRUE(rig_->Start()) << "rigctld did not start";
  }
  void TearDown() override {
    rig_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Setting() const { return "rigctld:127.0.0.1:" + std::to_string(rig_->port()); }
  // The notice while rigctld is not running.
  std::string Refused() const {
    return " ZELMOR_RIG: rigctld 127.0.0.1:" + std::to_string(rig_->port()) + ": connection refused ";
  }
  std::unique_ptr<TmuxSession> StartLogger() {
    auto s = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_,
                                           std::vector<std::pair<std::string, std::string>>{
                                               {"ZELMOR_RIG", Setting()}, {"ZELMOR_COM1", "virtual"}});
    EXPECT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
    return s;
  }
  // The radio set by rigctl; how long the entry line took to show `expected`.
  long long MoveRadio(TmuxSession& s, const std::string& commands, int row, const std::string& expected) {
    EXPECT_TRUE(rig_->Set(commands)) << commands;
    const auto set = Clock::now();
    EXPECT_TRUE(s.WaitForRow(row, expected, 5000)) << commands << "\n" << s.Dump();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - set).count();
    std::printf("[ rig ] %s -> \"%s\" shown after %lld ms\n", commands.c_str(), expected.c_str(), ms);
    return ms;
  }
  bool WaitForPtt(const std::string& state) {
    for (int i = 0; i < 100; ++i) {
      if (rig_->Ptt() == state + "\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string dir_;
  std::unique_ptr<Rigctld> rig_;
};

TEST_F(RigE2e, TheEntryLineFollowsTheRadioAndTheLoggerOutlivesRigctld) {
  auto s = StartLogger();
  ASSERT_TRUE(s->WaitForRow(kEntryRow, "20  59  59   ")) << s->Dump();
  // Half a second is the goal; the bound allows for a loaded machine.
  EXPECT_LE(MoveRadio(*s, "F 7025000 M CW 0", kEntryRow, "40  599 599      CW"), 1500);
  EXPECT_LE(MoveRadio(*s, "F 14250000 M USB 0", kEntryRow, "20  59  59       SSB"), 1500);

  // Outside the bands nothing moves, not even the mode.
  ASSERT_TRUE(rig_->Set("F 10120000 M CW 0"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // five readings and more
  EXPECT_TRUE(s->WaitForRow(kEntryRow, "20  59  59       SSB", 100)) << s->Dump();

  // An older QSO being edited stays as logged; the new entry catches up.
  s->Type("SP1AAA");
  s->SendKeys({"Enter", "Enter", "Enter"});
  s->Type("B");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(kEntryRow, "SP1AAA         20  59  59   B   SSB")) << s->Dump();
  s->SendKeys({"Up"});
  ASSERT_TRUE(rig_->Set("F 7025000 M CW 0"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(s->WaitForRow(kEntryRow, "SP1AAA         20  59  59   B   SSB", 100)) << s->Dump();
  s->SendKeys({"Down"});
  EXPECT_TRUE(s->WaitForRow(kEntryRow + 1, "40  599 599      CW")) << s->Dump();

  // rigctld gone: the notice says where and why; logging goes on.
  rig_->Kill();
  EXPECT_TRUE(s->WaitForRow(7, Refused(), 5000)) << s->Dump();
  s->Type("SP2BBB");
  s->SendKeys({"Enter", "Enter", "Enter"});
  s->Type("C");
  s->SendKeys({"Enter"});
  EXPECT_TRUE(s->WaitForRow(kEntryRow + 1, "SP2BBB         40  599 599  C   CW")) << s->Dump();

  // rigctld back: found again, the notice goes and the radio is followed.
  ASSERT_TRUE(rig_->Start());
  EXPECT_TRUE(s->WaitForRow(7, "CW ABBREV :  ON", 5000)) << s->Dump();
  MoveRadio(*s, "F 21025000 M CW 0", kEntryRow + 2, "15  599 599      CW");
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
}

// Row 7 is the settings panel's port row: the notice covers it while
// rigctld is away and, once it answers again, the row is back exactly as it
// was, text and colours.
TEST_F(RigE2e, TheNoticeComesAndGoesAndThePanelsRowIsWholeAgain) {
  auto s = StartLogger();
  ASSERT_TRUE(s->WaitForRow(kEntryRow, "20  59  59   ")) << s->Dump();
  auto row7 = [&s] {
    const std::string screen = s->ScreenWithEscapes();
    std::size_t start = 0;
    for (int row = 1; row < 7 && start != std::string::npos; ++row) start = screen.find('\n', start) + 1;
    return screen.substr(start, screen.find('\n', start) - start);
  };
  ASSERT_TRUE(s->WaitForRow(7, "CW ABBREV :  ON")) << s->Dump();
  const std::string before = row7();
  EXPECT_NE(s->Screen()[6].find("PORT CW   :"), std::string::npos) << s->Dump();

  rig_->Kill();
  ASSERT_TRUE(s->WaitForRow(7, Refused(), 5000)) << s->Dump();
  EXPECT_EQ(s->Screen()[6].find("PORT CW"), std::string::npos) << s->Dump();

  ASSERT_TRUE(rig_->Start());
  ASSERT_TRUE(s->WaitForRow(7, "CW ABBREV :  ON", 5000)) << s->Dump();
  EXPECT_NE(s->Screen()[6].find("PORT CW   :"), std::string::npos) << s->Dump();
  EXPECT_EQ(row7(), before);
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(RigE2e, SsbTransmitSwitchesThePttByCatAndQuitReleasesIt) {
  auto s = StartLogger();
  MoveRadio(*s, "F 7150000 M LSB 0", kEntryRow, "40  59  59       SSB");
  s->SendKeys({"M-c"});
  EXPECT_TRUE(WaitForPtt("1"));
  s->SendKeys({"M-c"});
  EXPECT_TRUE(WaitForPtt("0"));
  s->SendKeys({"M-c"});
  ASSERT_TRUE(WaitForPtt("1"));
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(rig_->Ptt(), "0\n");
}

TEST_F(RigE2e, SigtermWhileTransmittingReleasesThePttByCat) {
  auto s = StartLogger();
  MoveRadio(*s, "F 3750000 M LSB 0", kEntryRow, "80  59  59       SSB");
  s->SendKeys({"M-c"});
  ASSERT_TRUE(WaitForPtt("1"));
  ::kill(s->PanePid(), SIGTERM);
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(rig_->Ptt(), "0\n");
}

}  // namespace
}  // namespace zelmor::testing
