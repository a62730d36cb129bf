// The band map in the statistics column: each spot of the entry line's band
// and mode marked as a duplicate, a new multiplier or other, a fresh spot
// brighter than an old one; Ctrl-Up and Ctrl-Down take the next spot that
// is no duplicate into the call field.
#include "logger/screens/band_map.h"

#include <gtest/gtest.h>

#include "logger/core/call_database.h"
#include "logger/core/spot_line.h"
#include "tests/support/logger_fixture.h"

namespace zelmor::testing {
namespace {

constexpr int kMapCol = 62, kTitleRow = 2;

class BandMapTest : public LoggerTest {
 protected:
  // A QSO with SP9DUP on 20 m CW, the database's provinces of two calls,
  // and four spots on 20 m CW: one of them heard five minutes ago.
  void StartWithSpots() {
    Start();
    console_->Press(keys::AltF(4));  // CW
    LogQso("SP9DUP", "K");
    Run();
    LearnCall(logger_->db, "SP5NEW", "R");  // R not worked on 20 m
    LearnCall(logger_->db, "SP6OLD", "K");  // K worked already
    const std::int64_t now = clock_.MonotonicMicros();
    Spot("DX de W3LPL: 14010.0 SP9DUP 1400Z", now);
    Spot("DX de W3LPL: 14020.0 SP5NEW 1400Z", now);
    Spot("DX de W3LPL: 14030.0 SP6OLD 1355Z", now - 5 * kMinuteMicros);
    Spot("DX de W3LPL: 14040.0 SQ1ANY 1400Z", now);
    Spot("DX de W3LPL: 14250.0 SP2SSB 1400Z", now);  // another mode
  }
  void Spot(const char* line, std::int64_t at) { ASSERT_TRUE(AddSpot(logger_->spots, *ParseSpotLine(line), at)); }
  std::string Row(int row) const { return console_->screen().TextAt(kMapCol, row, 19); }
  std::uint8_t Attr(int row) const { return console_->screen().AttrAt(kMapCol, row); }
};

TEST_F(BandMapTest, SpotsAreMarkedByKindAndAgeAndTheStatisticsComeBack) {
  StartWithSpots();
  console_->Type("BANDMAP\r");
  Run();
  ASSERT_TRUE(logger_->BandMapShown);
  EXPECT_EQ(Row(kTitleRow), " BAND MAP 20 m CW  ");
  const struct {
    const char* text;
    std::uint8_t attr;
  } rows[] = {
      {"14010.0 SP9DUP     ", 0x37},  // worked on 20 m CW: a duplicate
      {"14020.0 SP5NEW     ", 0x4E},  // a province not yet worked on 20 m
      {"14030.0 SP6OLD     ", 0x31},  // other, and heard five minutes ago
      {"14040.0 SQ1ANY     ", 0x3F},  // other, fresh
      {"                   ", 0x30},
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Row(kTitleRow + 1 + i), rows[i].text) << i;
    EXPECT_EQ(Attr(kTitleRow + 1 + i), rows[i].attr) << i;
  }
  // Three minutes on, the new multiplier is no longer fresh.
  clock_.Advance(3 * kMinuteMicros);
  DrawBandMap(*logger_);
  EXPECT_EQ(Attr(kTitleRow + 2), 0x46);

  console_->Type("BANDMAP\r");
  Run();
  EXPECT_FALSE(logger_->BandMapShown);
  EXPECT_NE(console_->screen().TextAt(kMapCol, 3, 19).find("STATISTICS"), std::string::npos)
      << console_->screen().TextAt(kMapCol, 3, 19);
}

TEST_F(BandMapTest, CtrlUpAndDownTakeTheNextSpotThatIsNoDuplicate) {
  StartWithSpots();
  const struct {
    KeyCode key;
    const char* call;
  } steps[] = {
      {keys::kCtrlUp, "SP5NEW"},    // from the bottom, past the duplicate
      {keys::kCtrlUp, "SP6OLD"},
      {keys::kCtrlUp, "SQ1ANY"},
      {keys::kCtrlUp, "SQ1ANY"},    // nothing above
      {keys::kCtrlDown, "SP6OLD"},
      {keys::kCtrlDown, "SP5NEW"},
      {keys::kCtrlDown, "SP5NEW"},  // only the duplicate below
  };
  for (const auto& step : steps) {
    console_->Press(step.key);
    Run();
    EXPECT_EQ(logger_->Current().Call.View(), step.call);
    EXPECT_EQ(QsoText(1 + 13, logger_->EntryRow, 14).substr(0, 6), step.call) << "shown in the call field";
  }
}

}  // namespace
}  // namespace zelmor::testing
