#pragma once
// A logger on a scripted console, with a log filled the way the loader fills
// it, for the tests of the screens drawn over the logger state.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"
#include "logger/core/contest_rules.h"
#include "logger/core/logger.h"
#include "tests/support/qso_builder.h"

namespace zelmor {

// Attributes: background in the high nibble, text colour in the low one.
namespace test_colours {
constexpr std::uint8_t Attr(int background, int foreground) {
  return static_cast<std::uint8_t>((background << 4) | foreground);
}
constexpr int kBlue = 1, kGreen = 2, kCyan = 3, kMagenta = 5, kLightRed = 12, kWhite = 15;
}  // namespace test_colours
using namespace test_colours;  // NOLINT: the tests read better with plain colour names

class PanelTest : public ::testing::Test {
 protected:
  // The screens run from the entry loop, which works in the QSO window in
  // white on green.
  PanelTest() {
    screen().SetWindow(kQsoWindow);
    screen().SetTextAttr(Attr(kGreen, kWhite));
  }

  FixedClock clock_ = FixedClock::At(2026, 1, 17, 12, 0, 0);
  ScriptedConsole console_{clock_};
  Logger logger_{console_, PortTable{}};

  Screen& screen() { return logger_.screen(); }

  // Logs the next QSO and counts it in the totals and the registry, as
  // loading a log does; the entry line moves to the following new record.
  QsoRecord& Log(std::string_view call, std::string_view band, std::string_view mode, std::string_view province,
                 int points = 3, std::string_view time = "1200") {
    QsoTable& t = logger_.table;
    const int k = t.NextRecord;
    QsoRecord& r = t.Slot(k);
    const std::string report(kDefaultReports[static_cast<std::size_t>(ModeIndexOf(mode))]);
    r = testing::MakeQso({.Date = "170126",
                          .Time = std::string(time),
                          .Band = std::string(band),
                          .Mode = std::string(mode),
                          .Call = std::string(call),
                          .RstSent = report,
                          .RstRcvd = report,
                          .Province = std::string(province),
                          .Points = points,
                          .MultMark = std::string(province)},
                         r);
    const auto b = static_cast<std::size_t>(BandIndexOf(band));
    t.QsoPerMode[static_cast<std::size_t>(ModeIndexOf(mode))] += 1;
    RegisterMultiplier(t, logger_.worked, k, true);
    t.QsoPerBand[b] += 1;
    t.PointsPerBand[b] += points;
    t.NextRecord = t.CurrentRecord = k + 1;
    return r;
  }

  // The entry line on QSO n, as after the navigation keys.
  void EditRecord(int n, int entryRow) {
    logger_.table.CurrentRecord = n;
    logger_.EntryRow = entryRow;
  }

  // Screen text and attributes in coordinates relative to a region.
  std::string TextIn(const Rect& r, int col, int row, int len) const {
    return console_.screen().TextAt(r.x1 + col - 1, r.y1 + row - 1, len);
  }
  std::uint8_t AttrIn(const Rect& r, int col, int row) const {
    return console_.screen().AttrAt(r.x1 + col - 1, r.y1 + row - 1);
  }
  std::uint8_t CharIn(const Rect& r, int col, int row) const {
    return console_.screen().CharAt(r.x1 + col - 1, r.y1 + row - 1);
  }
  // A whole region row, trailing blanks removed.
  std::string RowIn(const Rect& r, int row) const {
    std::string text = TextIn(r, 1, row, r.Width());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // Fills the region with a pattern in an attribute nothing else uses, so
  // a test can see what was cleared and what was kept.
  void Scribble(const Rect& r, char ch = '#', std::uint8_t attr = 0x47) {
    const Rect saved = screen().Window();
    screen().SetWindow(1, 1, kScreenCols, kScreenRows);
    for (int row = r.y1; row <= r.y2; ++row)
      screen().WriteAttrRun(r.x1, row, static_cast<std::uint8_t>(ch), r.Width(), attr);
    screen().SetWindow(saved);
  }
};

}  // namespace zelmor
