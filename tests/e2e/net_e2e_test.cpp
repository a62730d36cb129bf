// Three positions of one station sharing their log through a real NATS
// JetStream server the test starts (and kills, and starts again), then
// through a cluster of three: every position ends with the same QSOs, none
// lost and none doubled, and shows the same score.
#include <string>

#include "tests/e2e/net_station.h"

namespace zelmor::testing {
namespace {

TEST_F(NetE2e, ThreePositionsShareOneLogThroughAServerThatGoesAwayAndComesBack) {
  NatsServer& server = AddServer("one");
  ASSERT_TRUE(server.Start());
  TmuxSession& a = Start("A");
  TmuxSession& b = Start("B");

  // A's QSO is a duplicate for B on the same band and mode, and B's check
  // panel says who worked it.
  Log(a, "SP1AAA", "K");
  ASSERT_TRUE(ShowsQsos(b, 1)) << b.Dump();
  b.Type("SP1AAA");
  b.SendKeys({"Enter"});
  EXPECT_TRUE(b.WaitForRow(kTwentyMetreRow, "A    ")) << b.Dump();
  EXPECT_TRUE(b.WaitForRow(kTwentyMetreRow, "SP1AAA")) << b.Dump();
  b.SendKeys({"Enter", "Enter"});
  b.Type("K");
  b.SendKeys({"Enter"});
  Log(b, "SP3BBB", "M");
  ASSERT_TRUE(ShowsQsos(a, 3)) << a.Dump();

  // The server gone: A says so, logs on, and sends everything once it is back.
  server.Kill();
  EXPECT_TRUE(a.WaitForRow(kNoticeRow, "NET nats://127.0.0.1:", 10000)) << a.Dump();
  const char provinces[] = "BCDFGJKLMOPRSUWZBCDF";
  for (int i = 0; i < 20; ++i) Log(a, "SP2A" + std::string(i < 10 ? "0" : "") + std::to_string(i), std::string(1, provinces[i]));
  EXPECT_TRUE(a.WaitForRow(kNoticeRow, "20 QSOs to send", 10000)) << a.Dump();
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(a.WaitForRow(2, "NET OK", 15000)) << a.Dump();
  // The notice gone, the settings panel's row it covered is back.
  EXPECT_TRUE(a.WaitForRow(kNoticeRow, "SETUP     :   DEFAULT.SET   F1 LOOP   :  OFF", 5000)) << a.Dump();
  EXPECT_TRUE(ShowsQsos(b, 23)) << b.Dump();

  // C joins late and catches up; an edit on A reaches B and C.
  TmuxSession& c = Start("C");
  EXPECT_TRUE(ShowsQsos(c, 23)) << c.Dump();
  a.SendKeys({"Up", "BSpace"});
  a.Type("X");
  a.SendKeys({"Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(a.WaitForText("SP2A1X")) << a.Dump();
  // The partial list follows the keys: the last one is typed again until the
  // edit, on its way through the server, is there to be listed.
  for (TmuxSession* s : {&b, &c}) {
    s->Type("SP2A1");
    bool listed = s->WaitForText("SP2A1X", 1000);
    for (int retyped = 0; !listed && retyped < 9; ++retyped) {
      s->SendKeys({"BSpace"});
      s->Type("1");
      listed = s->WaitForText("SP2A1X", 1000);
    }
    EXPECT_TRUE(listed) << s->Dump();
    s->SendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  }

  // The Cabrillo written at C holds every QSO of the station.
  c.Type("PRINTLOG");
  c.SendKeys({"Enter"});
  for (const char* answer : {"IC-7300", "0", "100", "DIPOLE", "DL1ABC", "DARC", "25", "30"}) {
    c.Type(answer);
    c.SendKeys({"Enter"});
  }
  ASSERT_TRUE(c.WaitForText("CABRILLO LOG OK")) << c.Dump();

  for (const char* s : {"A", "B", "C"}) ASSERT_TRUE(ShowsQsos(*positions_[s], 23)) << positions_[s]->Dump();
  const std::string score = ScoreOf("A");
  EXPECT_NE(score.find("SCORE"), std::string::npos) << score;
  EXPECT_EQ(ScoreOf("B"), score);
  EXPECT_EQ(ScoreOf("C"), score);
  std::printf("[ net ] score row at every position: \"%s\"\n", score.c_str());

  const std::string cabrillo = ReadFile(dir_ + "/C/TEST.CBR");
  int qsoLines = 0;
  for (std::size_t at = cabrillo.find("\nQSO: "); at != std::string::npos; at = cabrillo.find("\nQSO: ", at + 1))
    ++qsoLines;
  EXPECT_EQ(qsoLines, 23) << cabrillo;
  EXPECT_NE(cabrillo.find("SP2A1X"), std::string::npos);
  EXPECT_EQ(cabrillo.find("SP2A19"), std::string::npos);

  for (const char* s : {"A", "B", "C"}) Quit(s);
  const HeldLog atA = Held("A");
  EXPECT_EQ(atA.size(), 23u);
  EXPECT_EQ((atA.at({"A", 21})), "SP2A1X");
  EXPECT_EQ(Held("B"), atA);
  EXPECT_EQ(Held("C"), atA);
}

TEST_F(NetE2e, AClusterOfThreeServersLosesOneAndTheStationGoesOn) {
  NatsServer& s1 = AddServer("n1");
  NatsServer& s2 = AddServer("n2");
  NatsServer& s3 = AddServer("n3");
  s1.SetRoutes({s2.clusterPort(), s3.clusterPort()});
  s2.SetRoutes({s1.clusterPort(), s3.clusterPort()});
  s3.SetRoutes({s1.clusterPort(), s2.clusterPort()});
  for (NatsServer* s : {&s1, &s2, &s3}) ASSERT_TRUE(s->Start()) << "nats-server on port " << s->port() << " did not answer";
  TmuxSession& a = Start("A");
  TmuxSession& b = Start("B");
  for (int i = 0; i < 5; ++i) Log(a, "SP4A0" + std::to_string(i), "K");
  ASSERT_TRUE(ShowsQsos(b, 5)) << b.Dump();

  s1.Kill();
  for (int i = 5; i < 10; ++i) Log(a, "SP4A0" + std::to_string(i), "M");
  for (int i = 0; i < 3; ++i) Log(b, "SP5B0" + std::to_string(i), "R");
  TmuxSession& c = Start("C");
  for (const char* s : {"A", "B", "C"}) EXPECT_TRUE(ShowsQsos(*positions_[s], 13, 20000)) << positions_[s]->Dump();
  const std::string score = ScoreOf("A");
  EXPECT_EQ(ScoreOf("B"), score);
  EXPECT_EQ(ScoreOf("C"), score);
  (void)c;

  for (const char* s : {"A", "B", "C"}) Quit(s);
  const HeldLog atA = Held("A");
  EXPECT_EQ(atA.size(), 13u);
  EXPECT_EQ(Held("B"), atA);
  EXPECT_EQ(Held("C"), atA);
}

}  // namespace
}  // namespace zelmor::testing
