// The entry line follows the radio exactly as the band and mode keys move it.
#include "logger/entry/rig_follow.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "logger/core/bands.h"
#include "logger/rig/rig_link.h"
#include "tests/support/logger_fixture.h"
#include "tests/logger/rig/recorder_radio.h"

namespace zelmor::testing {
namespace {

class RigFollowTest : public LoggerTest {
 protected:
  // A second logger on the same contest, moved by keys, to compare screens with.
  struct ByKeys {
    FixedClock clock = FixedClock::At(2026, 12, 16, 14, 5, 30);
    std::unique_ptr<ScriptedConsole> console;
    std::unique_ptr<Logger> logger;
    InstanceLock lock;
  };

  void StartWithRadio(RadioReading reading) {
    Start();
    bench_->Set(reading);
    logger_->rig = RigLink::Start(std::make_unique<RecorderRadio>(bench_), {}, RigTiming{5, 5});
    logger_->rig->followed.setting = "ZELMOR_RIG=rigctld:localhost";
    WaitForPosition(PositionOf(reading));
  }
  void TearDown() override {
    if (logger_ && logger_->rig) logger_->rig->Stop();
    LoggerTest::TearDown();
  }
  void WaitForPosition(RadioPosition want) {
    for (int i = 0; i < 1000 && !(logger_->rig->Report().answering && logger_->rig->Report().position == want); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(logger_->rig->Report().position, want);
  }
  void MoveRadio(RadioReading reading) {
    bench_->Set(reading);
    WaitForPosition(PositionOf(reading));
    Run();  // the call field's wait takes the report over
  }
  // The same contest driven to `band` and `mode` with the keys alone.
  std::unique_ptr<ByKeys> MovedByKeys(int band, int mode) {
    auto owned = std::make_unique<ByKeys>();
    ByKeys& k = *owned;
    k.console = std::make_unique<ScriptedConsole>(k.clock);
    k.logger = std::make_unique<Logger>(*k.console, PortTable{});
    StartLogger(*k.logger, std::string("TEST"), k.lock);
    auto step = [&](KeyCode key) {
      k.console->Press(key);
      try {
        RunEntryLoop(*k.logger);
      } catch (const ScriptEnded&) {
      }
    };
    for (int i = 0; i < kBandCount && k.logger->table.CurrentBand != band; ++i) step(Ext(0x69));  // Alt-F2
    for (int i = 0; i < kBandCount && k.logger->table.CurrentBand != band; ++i) step(Ext(0x68));  // Alt-F1
    step(mode == kModeSsb ? Ext(0x6A) : Ext(0x6B));  // Alt-F3 / Alt-F4
    EXPECT_EQ(k.logger->table.CurrentBand, band);
    return owned;
  }

  std::shared_ptr<RadioBench> bench_ = std::make_shared<RadioBench>();
};

TEST_F(RigFollowTest, TheRadioMovesANewEntryAsTheBandAndModeKeysDo) {
  struct Case {
    RadioReading radio;
    int band, mode;
  };
  for (const Case c : {Case{{7'025'000, RadioMode::kCw}, 3, kModeCw}, Case{{14'250'000, RadioMode::kUsb}, 4, kModeSsb},
                       Case{{1'840'000, RadioMode::kLsb}, 1, kModeSsb}, Case{{28'030'000, RadioMode::kCwReverse}, 6, kModeCw}}) {
    SCOPED_TRACE(c.radio.hz);
    // Started on another band, so the radio has something to move.
    StartWithRadio({3'510'000, RadioMode::kOther});
    Run();
    MoveRadio(c.radio);
    EXPECT_EQ(logger_->table.CurrentBand, c.band);
    EXPECT_EQ(logger_->table.CurrentMode, c.mode);
    auto keys = MovedByKeys(c.band, c.mode);
    EXPECT_EQ(console_->screen().Memory(), keys->console->screen().Memory());
    logger_->rig->Stop();
    logger_.reset();
  }
}

TEST_F(RigFollowTest, OutsideTheBandsAndInOtherModesNothingChanges) {
  StartWithRadio({14'025'000, RadioMode::kCw});
  Run();
  ASSERT_EQ(logger_->table.CurrentMode, kModeCw);
  const ScreenMemory before = console_->screen().Memory();
  for (RadioReading r : {RadioReading{10'120'000, RadioMode::kCw}, RadioReading{5'357'000, RadioMode::kUsb},
                         RadioReading{14'025'000, RadioMode::kOther}}) {
    MoveRadio(r);
    EXPECT_EQ(logger_->table.CurrentBand, 4);
    EXPECT_EQ(logger_->table.CurrentMode, kModeCw);
  }
  EXPECT_EQ(console_->screen().Memory(), before);
}

TEST_F(RigFollowTest, AnOlderQsoIsNeverChangedAndTheNewEntryCatchesUpAfterwards) {
  StartWithRadio({14'025'000, RadioMode::kCw});
  LogQso("SP1AAA", "B");
  Run();
  console_->Press(keys::kUp);
  Run();
  ASSERT_FALSE(logger_->OnNewRecord());
  MoveRadio({7'025'000, RadioMode::kUsb});
  EXPECT_EQ(logger_->Current().Band.Str(), "20 ");
  EXPECT_EQ(logger_->Current().Mode.Str(), "CW ");
  EXPECT_EQ(logger_->table.CurrentBand, 4);
  EXPECT_EQ(QsoText(column::kBand, 1, 3), "20 ");
  console_->Press(keys::kDown);
  Run();
  ASSERT_TRUE(logger_->OnNewRecord());
  EXPECT_EQ(logger_->table.CurrentBand, 3);
  EXPECT_EQ(logger_->table.CurrentMode, kModeSsb);
  EXPECT_EQ(logger_->table.Slot(1).Band.Str(), "20 ");
}

TEST_F(RigFollowTest, ARadioThatDoesNotAnswerIsNoticedAndLoggingGoesOn) {
  StartWithRadio({14'025'000, RadioMode::kCw});
  bench_->Fail("Connection refused");
  for (int i = 0; i < 1000 && logger_->rig->Report().answering; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  LogQso("SP1AAA", "B");
  Run();
  const std::string notice = console_->screen().TextAt(3, 7, 50);
  EXPECT_EQ(notice.substr(0, 47), "ZELMOR_RIG=rigctld:localhost: Connection refuse");
  EXPECT_EQ(console_->screen().AttrAt(3, 7), 0x4F);
  EXPECT_EQ(logger_->table.NextRecord, 2);
  bench_->Fail("");
  WaitForPosition({4, kModeCw});
  Run();
  EXPECT_EQ(console_->screen().TextAt(2, 7, 59), std::string(59, ' '));
}

// The notice covers the settings panel's port row; when it goes, the row is
// back whole, text and colours, as it was before the notice came.
TEST_F(RigFollowTest, WhenTheNoticeGoesThePanelsPortRowIsWholeAgain) {
  // As at a real start: the radio is there before the screen is drawn.
  console_ = std::make_unique<ScriptedConsole>(clock_);
  PortTable ports;
  ports.com[0] = kVirtualPort;
  logger_ = std::make_unique<Logger>(*console_, ports);
  logger_->rig = RigLink::Start(std::make_unique<RecorderRadio>(bench_), {}, RigTiming{5, 5});
  logger_->rig->followed.setting = "ZELMOR_RIG";
  StartLogger(*logger_, std::string("TEST"), lock_);
  WaitForPosition({4, kModeCw});
  Run();
  const Screen& s = console_->screen();
  auto row7 = [&s] {
    std::vector<std::uint8_t> attrs;
    for (int x = 1; x <= kScreenCols; ++x) attrs.push_back(s.AttrAt(x, 7));
    return std::make_pair(s.RowText(7), attrs);
  };
  const auto before = row7();
  ASSERT_EQ(before.first.substr(5, 7), "PORT CW") << before.first;
  ASSERT_EQ(before.first.substr(33, 15), "CW ABBREV :  ON") << before.first;
  for (int x = 2; x <= 61; ++x) ASSERT_EQ(before.second[x - 1], 0x4F) << x;  // the panel: white on red

  bench_->Fail("rigctld 127.0.0.1:45322: connection refused");
  for (int i = 0; i < 1000 && logger_->rig->Report().answering; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Run();
  EXPECT_EQ(s.TextAt(2, 7, 57), " ZELMOR_RIG: rigctld 127.0.0.1:45322: connection refused ");
  EXPECT_EQ(s.AttrAt(3, 7), 0x4F);

  bench_->Fail("");
  WaitForPosition({4, kModeCw});
  Run();
  EXPECT_EQ(row7(), before);
}

}  // namespace
}  // namespace zelmor::testing
