// The logger fed by a spot node the test plays: it logs in with the
// contest's call, shows the Polish stations spotted on the band map, takes
// the next one with Ctrl-Up and tunes a real rigctld to it, and spots the
// last QSO back to the node.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>

#include "logger/core/contest_file.h"
#include "tests/support/nats_server.h"
#include "tests/support/peer_process.h"
#include "tests/support/rigctld.h"
#include "tests/support/spot_node.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

class SpotsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("spots-e2e");
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(TestStation("CW")));
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::unique_ptr<TmuxSession> StartLogger(std::vector<std::pair<std::string, std::string>> env, int cols = 80,
                                           int rows = 25) {
    env.push_back({"ZELMOR_COM1", "virtual"});
    auto s = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_, env, cols, rows);
    EXPECT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
    return s;
  }
  std::string dir_;
};

TEST_F(SpotsE2e, TheBandMapShowsThePolishSpotsAndCtrlUpTunesTheRadioToTheNext) {
  if (!OnPath("rigctld") || !OnPath("rigctl")) GTEST_SKIP() << "rigctld/rigctl not installed (libhamlib-utils)";
  Rigctld rig(FreeLocalPort(SOCK_STREAM));
  ASSERT_TRUE(rig.Start()) << "rigctld did not start";
  ASSERT_TRUE(rig.Set("F 14005000 M CW 500"));
  SpotNode node("Please enter your call: ");
  auto s = StartLogger({{"ZELMOR_CLUSTER", node.Setting()},
                        {"ZELMOR_RIG", "rigctld:127.0.0.1:" + std::to_string(rig.port())}});
  ASSERT_TRUE(s->WaitForRow(3, "CL 1/1", 10000)) << s->Dump();
  EXPECT_EQ(node.Received(), "DL1ABC\r\n");
  ASSERT_TRUE(node.Send(
      "DX de SP5ABC:     14025.0  SP9XYZ       CQ TEST                        1234Z\a\a\r\n"
      "DX de KO7SS-7-#:  14012.30 SQ3ABC         CW    12 dB  22 WPM  CQ      1235Z\r\n"
      "DX de W3LPL:      14018.0  DL1XYZ       cq                             1236Z\r\n"
      "To ALL de SP5XYZ: SP contest today\r\n"));
  s->Type("BANDMAP");
  s->SendKeys({"Enter"});
  EXPECT_TRUE(s->WaitForText("14012.3 SQ3ABC", 5000)) << s->Dump();
  EXPECT_TRUE(s->WaitForText("14025.0 SP9XYZ")) << s->Dump();
  EXPECT_TRUE(s->WaitForText("14005.0 <")) << "where the radio is\n" << s->Dump();
  EXPECT_FALSE(s->WaitForText("DL1XYZ", 200)) << "no Polish prefix: no points";
  EXPECT_TRUE(s->WaitForText("SP contest today")) << s->Dump();

  s->SendKeys({"C-Up"});
  EXPECT_TRUE(s->WaitForText("SQ3ABC", 3000)) << s->Dump();
  bool tuned = false;
  for (int i = 0; i < 50 && !tuned; ++i) {
    tuned = rig.Ask("f") == "14012300\n";
    if (!tuned) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(tuned) << rig.Ask("f");
  EXPECT_TRUE(s->WaitForText("14012.3 <", 3000)) << s->Dump();

  // Logged, and spotted at the radio's frequency.
  s->SendKeys({"Enter", "Enter", "Enter"});
  s->Type("K");
  s->SendKeys({"Enter"});
  s->Type("SPOT");
  s->SendKeys({"Enter"});
  bool spotted = false;
  for (int i = 0; i < 50 && !spotted; ++i) {
    spotted = node.Received().find("DX 14012.3 SQ3ABC\r\n") != std::string::npos;
    if (!spotted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(spotted) << node.Received();
  // Worked: now a duplicate, and Ctrl-Up passes it by.
  s->SendKeys({"C-Up"});
  EXPECT_TRUE(s->WaitForRow(11, "SP9XYZ", 3000)) << s->Dump();
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(SpotsE2e, ASpotFromOnePositionShowsOnTheOthersBandMapThroughTheSharedLog) {
  if (!OnPath("rigctld") || !OnPath("rigctl")) GTEST_SKIP() << "rigctld/rigctl not installed (libhamlib-utils)";
  if (NatsServerProgram().empty()) GTEST_SKIP() << "nats-server not installed (Debian package nats-server)";
  fs::create_directories(dir_ + "/store");
  NatsServer server(dir_ + "/store", "spots");
  ASSERT_TRUE(server.Start());
  Rigctld rig(FreeLocalPort(SOCK_STREAM));
  ASSERT_TRUE(rig.Start()) << "rigctld did not start";
  ASSERT_TRUE(rig.Set("F 14012300 M CW 500"));
  const std::string parent = dir_;
  std::vector<std::unique_ptr<TmuxSession>> positions;
  for (const char* station : {"A", "B"}) {
    dir_ = parent + "/" + station;
    fs::create_directories(dir_);
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(TestStation("CW")));
    std::vector<std::pair<std::string, std::string>> env = {{"ZELMOR_NET", server.Url()}, {"ZELMOR_STATION", station}};
    if (station[0] == 'A') env.push_back({"ZELMOR_RIG", "rigctld:127.0.0.1:" + std::to_string(rig.port())});
    positions.push_back(StartLogger(env));
    ASSERT_TRUE(positions.back()->WaitForRow(2, "NET OK", 15000)) << positions.back()->Dump();
  }
  dir_ = parent;
  TmuxSession& a = *positions[0];
  TmuxSession& b = *positions[1];
  b.Type("BANDMAP");
  b.SendKeys({"Enter"});
  ASSERT_TRUE(b.WaitForText("BAND MAP 20 m CW")) << b.Dump();
  a.Type("SQ3ABC");
  a.SendKeys({"Enter", "Enter", "Enter"});
  a.Type("K");
  a.SendKeys({"Enter"});
  a.Type("SPOT");
  a.SendKeys({"Enter"});
  EXPECT_TRUE(a.WaitForText("SPOTTED: 14012.3 SQ3ABC")) << a.Dump();
  EXPECT_TRUE(b.WaitForText("14012.3 SQ3ABC", 10000)) << b.Dump();
  for (TmuxSession* s : {&a, &b}) {
    s->SendKeys({"M-x"});
    ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
    s->Type("y");
    EXPECT_EQ(s->WaitForExit(), 0);
  }
}

TEST_F(SpotsE2e, AWideTerminalShowsTheBandMapRightOfTheScreenWithoutACommand) {
  SpotNode node("login: ");
  auto s = StartLogger({{"ZELMOR_CLUSTER", node.Setting()}}, 120, 30);
  ASSERT_TRUE(s->WaitForRow(3, "CL 1/1", 10000)) << s->Dump();
  ASSERT_TRUE(node.Send("DX de SP5ABC:     14025.0  SP9XYZ       CQ TEST                        1234Z\r\n"
                        "DX de W3LPL:      14011.5  SQ2ABC       cq                             1236Z\r\n"));
  EXPECT_TRUE(s->WaitForRow(1, "BAND MAP 20 m CW", 5000)) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(2, "14011.5 SQ2ABC")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(3, "14025.0 SP9XYZ")) << s->Dump();
  // The 80x25 screen is as it always is, its statistics in their place.
  const std::vector<std::string> screen = s->Screen();
  EXPECT_NE(screen[2].find("STATISTICS"), std::string::npos) << s->Dump();
  // Narrower than 100 columns: the side map goes; wider again: it is back.
  s->Resize(90, 30);
  EXPECT_TRUE(s->WaitForRow(1, "TIME -", 3000)) << s->Dump();
  EXPECT_FALSE(s->WaitForText("BAND MAP", 1000)) << s->Dump();
  s->Resize(120, 30);
  s->Type("S");  // any key, or a spot, brings the follower round
  EXPECT_TRUE(s->WaitForRow(1, "BAND MAP 20 m CW", 5000)) << s->Dump();
  s->SendKeys({"BSpace", "M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(SpotsE2e, ANodeThatCannotBeReachedOrABadSettingIsSaidAndTheLoggerLogsOn) {
  auto bad = StartLogger({{"ZELMOR_CLUSTER", "dxc.example"}});
  EXPECT_TRUE(bad->WaitForText("ZELMOR_CLUSTER: not HOST:PORT: dxc.example")) << bad->Dump();
  bad->SendKeys({"Escape"});
  bad->SendKeys({"M-x"});
  ASSERT_TRUE(bad->WaitForText("Are you sure ?")) << bad->Dump();
  bad->Type("y");
  EXPECT_EQ(bad->WaitForExit(), 0);

  auto s = StartLogger({{"ZELMOR_CLUSTER", "nx.invalid:7300"}});
  EXPECT_TRUE(s->WaitForText(" ZELMOR_CLUSTER NX.INVALID:7300: HOST NOT FOUND ", 10000)) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(3, "CL 0/1")) << s->Dump();
  s->Type("SP9ABC");
  s->SendKeys({"Enter", "Enter", "Enter"});
  s->Type("K");
  s->SendKeys({"Enter"});
  EXPECT_TRUE(s->WaitForText("SP9ABC")) << s->Dump();
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
}

}  // namespace
}  // namespace zelmor::testing
