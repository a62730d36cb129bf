#include "logger/commands/partial_check.h"

namespace zelmor {
namespace {

constexpr int kBlue = 1, kGreen = 2, kWhite = 15;
constexpr int kFirstColumn = 3, kColumnStep = 14, kLastColumn = 46;
constexpr int kRowsPerColumn = 7;

}  // namespace

void PartialCheck(Logger& logger, std::string_view text) {
  Screen& screen = logger.screen();
  const QsoTable& table = logger.table;
  const int x = screen.WhereX();
  const int y = screen.WhereY();
  screen.SetTextBackground(kBlue);
  screen.SetWindow(kCheckPanel);
  screen.ClrScr();
  screen.SetTextColor(kWhite);

  // This runs on every key typed into CALL, so the scan over the whole log
  // only compares views; it stops as soon as the last column is full.
  int col = kFirstColumn, row = 1;
  for (int k = 1; k < table.NextRecord && col <= kLastColumn; ++k) {
    if (k == table.CurrentRecord) continue;
    const std::string_view call = logger.table.Slot(k).Call.View();
    if (call.find(text) == std::string_view::npos) continue;
    screen.GotoXY(col, row);
    screen.Write(call);
    if (++row == kRowsPerColumn + 1) {
      col += kColumnStep;
      row = 1;
    }
  }

  // Then the other positions' calls, while there is room.
  ForEachOtherQso(logger.station, [&](const std::string&, const QsoRecord& r) {
    if (col > kLastColumn) return false;
    if (r.Call.View().find(text) == std::string_view::npos) return true;
    screen.GotoXY(col, row);
    screen.Write(r.Call.View());
    if (++row == kRowsPerColumn + 1) {
      col += kColumnStep;
      row = 1;
    }
    return true;
  });

  screen.SetTextColor(kWhite);
  screen.SetTextBackground(kGreen);
  screen.SetWindow(kQsoWindow);
  screen.GotoXY(x, y);
}

}  // namespace zelmor
