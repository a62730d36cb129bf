// Spot nodes as they behave: each family's login prompt without a line end,
// spots in the forms real nodes send among lines that are not spots, a line
// without an end, binary garbage, a dropped connection, a node that never
// asks, a host that does not exist.
#include "logger/cluster/cluster_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "logger/cluster/cluster_lines.h"
#include "logger/core/bands.h"
#include "tests/support/spot_node.h"

namespace zelmor::testing {
namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(ClusterSettingTest, NodesOrWhyNot) {
  const auto ok = ParseClusterSetting("dxc.sp7pki.pl:7300,telnet.reversebeacon.net:7000");
  EXPECT_EQ(ok.nodes, (std::vector<ClusterNode>{{"dxc.sp7pki.pl", 7300}, {"telnet.reversebeacon.net", 7000}}));
  for (const char* bad : {"", "dxc.example", "dxc.example:", "dxc.example:0", "dxc.example:70000", "a b:7300",
                          "dxc.example:7300,", "dxc.example:73x0"}) {
    const auto refused = ParseClusterSetting(bad);
    EXPECT_TRUE(refused.nodes.empty()) << bad;
    EXPECT_EQ(refused.error.rfind("ZELMOR_CLUSTER: not HOST:PORT", 0), 0u) << refused.error;
  }
}

TEST(ClusterSettingTest, SpotMinutes) {
  EXPECT_EQ(ParseSpotMinutes("15"), 15);
  EXPECT_EQ(ParseSpotMinutes("1"), 1);
  EXPECT_EQ(ParseSpotMinutes("120"), 120);
  for (const char* bad : {"", "0", "121", "-5", "15m", "1000"}) EXPECT_EQ(ParseSpotMinutes(bad), 0) << bad;
}

TEST(ClusterLinesTest, LineEndsControlBytesLongLinesAndPrompts) {
  ClusterLines lines;
  EXPECT_EQ(lines.Feed("one\r\ntwo\nthree\rfo"), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(lines.Feed("ur\a\a\r\n"), std::vector<std::string>{"four"});
  EXPECT_EQ(lines.Feed(std::string("a\0b\x1b[2Jc\xff\xc3\xa9z\n", 14)), std::vector<std::string>{"ab[2Jcz"});
  // 100 KB without an end: cut, the rest skipped, the next line whole.
  const std::vector<std::string> cut = lines.Feed(std::string(100'000, 'x') + "\nnext\n");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0], std::string(kClusterLineMax, 'x'));
  EXPECT_EQ(cut[1], "next");
  for (const char* prompt : {"login: ", "Please enter your call: ", "callsign:", "Your CALL: "}) {
    ClusterLines asked;
    asked.Feed(std::string("Welcome to the node\r\n") + prompt);
    EXPECT_TRUE(asked.AsksForCall()) << prompt;
  }
  ClusterLines told;
  told.Feed("login: ok\r\nSP5ABC de SK0MMR >");
  EXPECT_FALSE(told.AsksForCall());
}

class ClusterLinkTest : public ::testing::Test {
 protected:
  std::shared_ptr<ClusterLink> Start(std::vector<ClusterNode> nodes) {
    link_ = ClusterLink::Start(std::move(nodes), "DL1ABC", [] {}, ClusterTiming{50, 200, 1000, 300});
    return link_;
  }
  void TearDown() override {
    if (link_) link_->Stop();
  }
  std::shared_ptr<ClusterLink> link_;
};

TEST_F(ClusterLinkTest, EachFamilyIsAnsweredWithTheCallAndItsSpotsArrive) {
  for (const char* prompt : {"login: ", "Please enter your call: ", "\r\nWelcome\r\ncallsign:"}) {
    SCOPED_TRACE(prompt);
    SpotNode node(prompt);
    auto link = Start({{"127.0.0.1", node.port()}});
    ASSERT_TRUE(Eventually([&] { return link->Report().connected == 1; }));
    EXPECT_EQ(node.Received(), "DL1ABC\r\n");
    ASSERT_TRUE(node.Send(
        "DX de SP5ABC:     14025.0  SP9XYZ       CQ TEST                        1234Z\a\a\r\n"
        "DX de KO7SS-7-#:  7018.20  SP3ABC         CW    12 dB  22 WPM  CQ      2359Z\r\n"
        "WWV de W0MU <18>:   SFI=70, A=4, K=1, No Storms -> No Storms\r\n"
        "To ALL de SP5XYZ: SP contest today\r\n"
        "\x01\x02\xfe\xff garbage \x80\x81\r\n"
        "DX de W3LPL:      3795.0  DL1XYZ       loud in MD                     0102Z FM19\r\n"
        "DX de N2WQ:      28495.0  SN0XYZ       59 NJ                          1355Z NJ\n"));
    std::vector<SpotLine> spots;
    ASSERT_TRUE(Eventually([&] {
      for (SpotLine& s : link->TakeSpots()) spots.push_back(std::move(s));
      return spots.size() >= 4;
    })) << [&] { std::string all; for (const auto& s : spots) all += s.call + " "; return all; }();
    ASSERT_EQ(spots.size(), 4u) << spots.size();  // every spot; the book keeps only the Polish ones
    EXPECT_EQ(spots[0].call, "SP9XYZ");
    EXPECT_EQ(spots[1].tenthsKhz, 70182);
    EXPECT_EQ(spots[3].band, 6);
    EXPECT_EQ(link->TakeAnnouncement(), "SP contest today");
    // SPOT goes to the node logged in.
    EXPECT_TRUE(link->Send("DX 14025.0 SP9XYZ"));
    EXPECT_TRUE(Eventually([&] { return node.Received().find("DX 14025.0 SP9XYZ\r\n") != std::string::npos; }));
    link->Stop();
  }
}

TEST_F(ClusterLinkTest, ADroppedLinkAndANodeThatNeverAsksAreTriedAgain) {
  SpotNode node("login: ");
  SpotNode mute("");
  auto link = Start({{"127.0.0.1", node.port()}, {"127.0.0.1", mute.port()}});
  ASSERT_TRUE(Eventually([&] { return link->Report().connected == 1; }));
  EXPECT_EQ(link->Report().configured, 2);
  node.Drop();
  ASSERT_TRUE(Eventually([&] { return node.Connections() >= 2 && link->Report().connected == 1; }));
  ASSERT_TRUE(Eventually([&] { return mute.Connections() >= 2; }));
  EXPECT_NE(link->Report().problem.find(":" + std::to_string(mute.port()) + ": never asked for the call"),
            std::string::npos)
      << link->Report().problem;
}

TEST_F(ClusterLinkTest, AHostThatCannotBeFoundIsNamedAndNothingIsSentAnywhere) {
  auto link = Start({{"no-such-host.invalid", 7300}});
  ASSERT_TRUE(Eventually([&] { return !link->Report().problem.empty(); }));
  EXPECT_EQ(link->Report().problem, "no-such-host.invalid:7300: host not found");
  EXPECT_EQ(link->Report().connected, 0);
  EXPECT_FALSE(link->Send("DX 14025.0 SP9XYZ"));
}

}  // namespace
}  // namespace zelmor::testing
