// The shared log's state beside the settings panel and its notice line, as
// the call field's wait brings them up to date.
#include "logger/entry/net_follow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "logger/net/net_link.h"
#include "tests/logger/net/recorder_shared_log.h"
#include "tests/support/logger_fixture.h"
#include "tests/support/qso_builder.h"

namespace zelmor::testing {
namespace {

// The notice row is compared over all 59 cells, and the state cell is the six cells at column 56
// of row 2.
constexpr int kNoticeRow = 8, kNoticeCol = 2, kNoticeWidth = 59, kStateCol = 56, kStateRow = 2;
constexpr std::uint8_t kNoticeAttr = 0x4F;

// The test flips state_.up to cut the recorder's server off and bring it back; each case starts
// the logger and its net link afresh over this shared state.
class NetFollowTest : public LoggerTest {
 protected:
  void StartWithNet(const std::string& servers) {
    Start();
    logger_->station.own = "A";
    logger_->net = NetLink::Start(std::make_unique<RecorderSharedLog>(state_), NetResume{"A"}, {}, [] {},
                                  NetTiming{5, 5});
    logger_->net->followed.servers = servers;
  }
  void TearDown() override {
    // The guard lets teardown run when a case failed before StartWithNet set up the link.
    if (logger_ && logger_->net) logger_->net->Stop();  // before the recorder's state goes
    LoggerTest::TearDown();
  }
  bool Eventually(const std::function<bool()>& done) {
    // This polls up to 400 times at 5 ms, about two seconds, then asks once more so the answer
    // matches the last state seen.
    for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
  }
  std::string At(int col, int row, int len) const { return console_->screen().TextAt(col, row, len); }
  std::uint8_t AttrAt(int col, int row) const { return console_->screen().AttrAt(col, row); }

  RecorderSharedLog::State state_;
};

TEST_F(NetFollowTest, CutOffTheNoticeSaysWhyAndHowManyWaitUntilTheServerIsBack) {
  const struct {
    std::string servers, notice;
  } cases[] = {
      {"nats://h:4222", " NET nats://h:4222: connection refused - 3 QSOs to send"},
      // A long list of servers gives way: the reason and the count stay.
      {"nats://a.example:4222,nats://b.example:4222,nats://c.example:4222",
       " NET nats://a.examp...: connection refused - 3 QSOs to send"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.servers);
    state_.up = false;
    StartWithNet(c.servers);
    for (int nr = 1; nr <= 3; ++nr)
      logger_->net->Queue(nr, MakeQso({.Call = "SP9ABC"}, FreshSlot(nr)), logger_->station);
    // The screen is only drawn from a report in which all three QSOs are counted and the refusal
    // is recorded.
    ASSERT_TRUE(Eventually([&] {
      const NetReport r = logger_->net->Report();
      return r.unsent == 3 && !r.problem.empty();
    }));
    TakeOverNet(*logger_);
    std::string notice = c.notice;
    // The expected notice is padded with blanks to the full width, so nothing of the settings
    // panel may show after it.
    notice.resize(kNoticeWidth, ' ');
    EXPECT_EQ(At(kNoticeCol, kNoticeRow, kNoticeWidth), notice);
    EXPECT_EQ(AttrAt(kNoticeCol, kNoticeRow), kNoticeAttr);
    EXPECT_EQ(At(kStateCol, kStateRow, 6), "NET!3 ");

    state_.up = true;
    // The report must show the link connected, with no problem and nothing left to send.
    ASSERT_TRUE(Eventually([&] { return logger_->net->Report() == NetReport{true, "", 0}; }));
    TakeOverNet(*logger_);
    // The settings panel's row it covered is back.
    const std::string row = At(kNoticeCol, kNoticeRow, kNoticeWidth);
    EXPECT_NE(row.find("SETUP     :"), std::string::npos) << row;
    EXPECT_NE(row.find("F1 LOOP   :  OFF"), std::string::npos) << row;
    EXPECT_EQ(At(kStateCol, kStateRow, 6), "NET OK");
    // The link is stopped here so the next case's StartWithNet does not replace a running one.
    logger_->net->Stop();
  }
}

}  // namespace
}  // namespace zelmor::testing
