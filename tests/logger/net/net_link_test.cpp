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
    link_ = NetLink::Start(std::make_unique<RecorderSharedLog>(state_), after, std::move(outbox), [] {},
                           NetTiming{5, 5});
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
  state_.deliver(7, "old");  // already taken in before the start
  state_.deliver(8, "m8");
  state_.deliver(9, "m9");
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
  state_.deliver(9, "m9");  // a repeat from the new subscription
  state_.deliver(10, "m10");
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

TEST(NetSettingTest, ServersAndStation) {
  const auto ok = ParseNetSetting("nats://a:4222,nats://b", "RUN1", "host");
  ASSERT_TRUE(ok.net);
  EXPECT_EQ(ok.net->servers, (std::vector<std::string>{"nats://a:4222", "nats://b"}));
  EXPECT_EQ(ok.net->station, "RUN1");
  const auto byHost = ParseNetSetting("nats://a", nullptr, "shack-pc-number-2.local");
  ASSERT_TRUE(byHost.net);
  EXPECT_EQ(byHost.net->station, "shackpcn");
  const struct {
    const char* servers;
    const char* station;
  } refused[] = {{"a:4222", "A"}, {"nats://a,", "A"}, {"nats://a", "TOO-LONG"}, {"nats://a", "NINECHARS"}};
  for (const auto& c : refused) EXPECT_FALSE(ParseNetSetting(c.servers, c.station, "h").net) << c.servers << c.station;
  EXPECT_EQ(StreamNameOf("test"), "ZELMOR_TEST");
  EXPECT_EQ(SubjectOf("test", "B"), "zelmor.TEST.B");
}

}  // namespace
}  // namespace zelmor::testing
