#include "logger/net/net_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "logger/net/net_setting.h"
#include "tests/logger/net/recorder_shared_log.h"
#include "tests/support/qso_builder.h"

namespace zelmor::testing {
namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

QsoRecord Qso(const char* call) { return testing::MakeQso({.Call = call}, FreshSlot(1)); }

class NetLinkTest : public ::testing::Test {
 protected:
  std::shared_ptr<NetLink> Start(std::uint64_t after = 0, StationOutbox outbox = {}) {
    log_.own = "A";
    link_ = NetLink::Start(std::make_unique<RecorderSharedLog>(state_), NetResume{"A", after, created_},
                           std::move(outbox), [] {}, NetTiming{5, 5, 20});
    return link_;
  }
  void TearDown() override {
    if (link_) link_->Stop();
  }
  std::size_t Stored() {
    std::lock_guard lock(state_.mutex);
    return state_.stored.size();
  }
  RecorderSharedLog::State state_;
  std::int64_t created_ = 1;  // the shared log the position read before
  StationLog log_;
  std::shared_ptr<NetLink> link_;
};

TEST_F(NetLinkTest, QsosLoggedWhileCutOffAreSentWhenTheServerIsBack) {
  auto link = Start();
  for (std::uint32_t nr = 1; nr <= 20; ++nr) link->Queue(nr, Qso("SP9ABC"), log_);
  ASSERT_TRUE(Eventually([&] { return link->Report().unsent == 20 && !link->Report().problem.empty(); }));
  EXPECT_EQ(link->Report().problem, "connection refused");
  EXPECT_FALSE(link->Report().connected);
  EXPECT_EQ(Stored(), 0u);
  state_.up = true;
  ASSERT_TRUE(Eventually([&] { return link->Report() == NetReport{true, "", 0}; }));
  EXPECT_EQ(Stored(), 20u);
}

TEST_F(NetLinkTest, ALostConnectionIsMadeAgainAndTheTailIsNotRepeated) {
  state_.up = true;
  auto link = Start(7);
  ASSERT_TRUE(Eventually([&] { return link->Report().connected; }));
  {
    std::lock_guard lock(state_.mutex);
    ASSERT_EQ(state_.subscribedAfter, std::vector<std::uint64_t>{7});
  }
  state_.Send(7, "old");  // already taken in before the start
  state_.Send(8, "m8");
  state_.Send(9, "m9");
  state_.up = false;
  ASSERT_TRUE(Eventually([&] { return !link->Report().connected; }));
  state_.up = true;
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(state_.mutex);
    return state_.subscribedAfter.size() == 2;
  }));
  {
    std::lock_guard lock(state_.mutex);
    EXPECT_EQ(state_.subscribedAfter[1], 9u);  // goes on after what it has
  }
  state_.Send(9, "m9");  // a repeat from the new subscription
  state_.Send(10, "m10");
  const auto got = link->TakeDelivered();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, "m8");
  EXPECT_EQ(got[2].sequence, 10u);
  EXPECT_TRUE(link->TakeDelivered().empty());
}

TEST_F(NetLinkTest, TheOutboxOfTheStartIsSentFirst) {
  StationOutbox outbox;
  StationLog log;
  log.own = "A";
  QueueOwnQso(outbox, log, 3, Qso("SP3CCC"));
  state_.up = true;
  auto link = Start(0, outbox);
  ASSERT_TRUE(Eventually([&] { return Stored() == 1; }));
  std::lock_guard lock(state_.mutex);
  EXPECT_EQ(state_.stored[0].nr, 3u);
  EXPECT_EQ(state_.stored[0].record.Call.View(), "SP3CCC");
}

TEST_F(NetLinkTest, ANewSharedLogIsReadFromTheStartAndGetsThisPositionsQsosAgain) {
  // Two QSOs the old shared log had taken, one still waiting.
  StationOutbox outbox;
  for (std::uint32_t nr = 1; nr <= 3; ++nr) QueueOwnQso(outbox, log_, nr, Qso("SP3CCC"));
  AcknowledgeQso(outbox, 1, 1);
  AcknowledgeQso(outbox, 2, 1);
  state_.identity = {2, 0};  // the server lost its store: a new, empty one
  state_.up = true;
  auto link = Start(40, outbox);
  ASSERT_TRUE(Eventually([&] { return Stored() == 3; }));
  {
    std::lock_guard lock(state_.mutex);
    EXPECT_EQ(state_.subscribedAfter, std::vector<std::uint64_t>{0});
  }
  const auto got = link->TakeDelivered();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].mark);
  EXPECT_EQ(got[0].streamCreated, 2);
  EXPECT_EQ(got[0].sequence, 0u);
}

TEST_F(NetLinkTest, ASequenceBeyondTheSharedLogIsReadAgainFromTheStart) {
  // The same shared log, holding 10 messages; the position thinks it read
  // far more (a damaged .NET file): it reads again, and sends nothing twice.
  StationOutbox outbox;
  QueueOwnQso(outbox, log_, 1, Qso("SP3CCC"));
  AcknowledgeQso(outbox, 1, 1);
  state_.identity = {1, 10};
  state_.up = true;
  auto link = Start(std::uint64_t{1} << 62, outbox);
  ASSERT_TRUE(Eventually([&] { return link->Report().connected; }));
  std::lock_guard lock(state_.mutex);
  EXPECT_EQ(state_.subscribedAfter, std::vector<std::uint64_t>{0});
  EXPECT_TRUE(state_.stored.empty());
}

TEST_F(NetLinkTest, ASharedLogMadeAnewUnderARunningPositionIsFollowed) {
  state_.up = true;
  auto link = Start(7);
  ASSERT_TRUE(Eventually([&] { return link->Report().connected; }));
  {
    std::lock_guard lock(state_.mutex);
    state_.identity = {3, 0};
  }
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(state_.mutex);
    return state_.subscribedAfter.size() == 2;
  }));
  std::lock_guard lock(state_.mutex);
  EXPECT_EQ(state_.subscribedAfter, (std::vector<std::uint64_t>{7, 0}));
}

TEST_F(NetLinkTest, ANameHeldByAnotherPositionSharesNothing) {
  state_.up = true;
  state_.nameTaken = true;
  auto link = Start();
  link->Queue(1, Qso("SP9ABC"), log_);
  // The count follows the queue once the thread has looked again.
  ASSERT_TRUE(Eventually([&] { return link->Report().problem == "name taken" && link->Report().unsent == 1; }));
  EXPECT_FALSE(link->Report().connected);
  EXPECT_EQ(Stored(), 0u);
  // Not even once the other position has gone: its QSOs bear the numbers
  // this one's would be sent under.
  state_.nameTaken = false;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Stored(), 0u);
  std::lock_guard lock(state_.mutex);
  EXPECT_EQ(state_.opens, 1);
}

TEST_F(NetLinkTest, AMessageOnAnotherPositionsSubjectIsNotTakenIn) {
  state_.up = true;
  auto link = Start();
  ASSERT_TRUE(Eventually([&] { return link->Report().connected; }));
  const std::string fromB = EncodeStationQso(StationQso{"B", 1, 1, Qso("SP9ABC")});
  state_.Send(1, fromB, "B");
  state_.Send(2, fromB, "EVIL");
  const auto got = link->TakeDelivered();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, fromB);
  EXPECT_EQ(got[1].sequence, 2u);
  EXPECT_EQ(got[1].message, "") << "kept only as a blank";
}

TEST_F(NetLinkTest, TheServersTimeOnThisPositionsOwnMessagesShowsAClockThatIsOff) {
  state_.up = true;
  auto link = Start();
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const std::int64_t twoHours = std::int64_t{7200} * 1'000'000'000;
  const struct {
    std::int64_t serverOffset;
    int skew;
  } cases[] = {{twoHours, 7200}, {0, 0}, {-twoHours, -7200}};
  std::uint32_t nr = 0;
  for (const auto& c : cases) {
    link->Queue(++nr, Qso("SP9ABC"), log_);
    ASSERT_TRUE(Eventually([&] { return Stored() == nr; }));
    StationQso sent;
    {
      std::lock_guard lock(state_.mutex);
      sent = state_.stored.back();
    }
    state_.deliver(SharedMessage{nr, "A", EncodeStationQso(sent), now() + c.serverOffset});
    ASSERT_TRUE(Eventually([&] { return std::abs(link->Report().clockSkewSeconds - c.skew) <= 2; }))
        << c.serverOffset << " -> " << link->Report().clockSkewSeconds;
  }
}

TEST_F(NetLinkTest, SpotsGoToTheOtherPositionsAndComeFromThem) {
  state_.up = true;
  auto link = Start();
  ASSERT_TRUE(Eventually([&] { return link->Report().connected; }));
  link->QueueSpot("DX de A-ZL: 14012.3 SQ3ABC 1405Z");
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(state_.mutex);
    return state_.spotsSent.size() == 1;
  }));
  {
    std::lock_guard lock(state_.mutex);
    EXPECT_EQ(state_.spotsSent[0], "DX de A-ZL: 14012.3 SQ3ABC 1405Z");
    for (int i = 0; i < 600; ++i) state_.deliverSpot("DX de B-ZL: 7012.0 SP" + std::to_string(i) + "A 1405Z");
  }
  const std::vector<std::string> got = link->TakeSpots();
  ASSERT_EQ(got.size(), kSpotQueueMax) << "bounded, the newest kept";
  EXPECT_EQ(got.back(), "DX de B-ZL: 7012.0 SP599A 1405Z");
  EXPECT_TRUE(link->TakeSpots().empty());
}

TEST(NetSettingTest, ServersAndStation) {
  const auto ok = ParseNetSetting("nats://a:4222,tls://u:p@b", "RUN1", "host", "id");
  ASSERT_TRUE(ok.net);
  EXPECT_EQ(ok.net->servers, (std::vector<std::string>{"nats://a:4222", "tls://u:p@b"}));
  EXPECT_EQ(ok.net->station, "RUN1");
  // Without a name: the host name's start and the machine's identity, so
  // that two machines with one host name differ.
  const auto byHost = ParseNetSetting("nats://a", nullptr, "shack-pc-number-2.local", "4c4c4544003910");
  const auto twin = ParseNetSetting("nats://a", nullptr, "shack-pc-number-2.local", "9e1a77f0c2d2b3");
  ASSERT_TRUE(byHost.net && twin.net);
  EXPECT_EQ(byHost.net->station.substr(0, 4), "shac");
  EXPECT_TRUE(ValidStationName(byHost.net->station)) << byHost.net->station;
  EXPECT_EQ(byHost.net->station.size(), 8u);
  EXPECT_NE(byHost.net->station, twin.net->station);
  EXPECT_EQ(byHost.net->station, ParseNetSetting("nats://a", "", "shack-pc-number-2.local", "4c4c4544003910").net->station)
      << "the same machine, the same name";
  const struct {
    const char* servers;
    const char* station;
  } refused[] = {{"a:4222", "A"},           {"nats://a,", "A"},          {"nats://a", "TOO-LONG"},
                 {"nats://a", "NINECHARS"}, {"http://a:4222", "A"},      {"tls://u:p@", "A"}};
  for (const auto& c : refused)
    EXPECT_FALSE(ParseNetSetting(c.servers, c.station, "h", "id").net) << c.servers << c.station;
  // A password never reaches the screen, not even in the refusal.
  EXPECT_EQ(ParseNetSetting("nats://ops:s3cret@", "A", "h", "id").error,
            "not nats://HOST[:PORT] or tls://HOST[:PORT]: nats://ops:***@");
  EXPECT_EQ(ShownServers("nats://ops:s3cret@srv:4222,tls://srv2,nats://token@srv3"),
            "nats://ops:***@srv:4222,tls://srv2,nats://token@srv3");
  EXPECT_EQ(StreamNameOf("test"), "ZELMOR_TEST");
  EXPECT_EQ(SubjectOf("test", "B"), "zelmor.TEST.B");
}

}  // namespace
}  // namespace zelmor::testing
