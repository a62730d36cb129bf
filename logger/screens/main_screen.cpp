/*
 * Draws the main screen's frame and fills the QSO window. DrawMainScreen draws over the whole
 * screen, then hands over to SelectQsoWindow. The slot and entry writers put record fields at
 * fixed columns of that window. ShowRecentQsos and RedrawLogWindow choose which slots fill the
 * rows and leave EntryRow and CurrentRecord for the entry line. The cursor shape follows the
 * insert-mode flag.
 */
#include "logger/screens/main_screen.h"

#include "lib/ui/cells.h"

namespace zelmor {
namespace {

constexpr char kColumnHeader[] =
    "#\xCD\xCDUTC\xCD\xCD\xCD\xCD"
    "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "BAND\xCDRS\xCD\xCDRR\xCD\xCDPROV\xCDMODE\xCD\xCDP\xCD\xCDMULT";

// The shape RedrawLogWindow sets while it writes; the insert-mode shape replaces it at the end.
constexpr CursorShape kHiddenCursor{32, 32};

// Blanks a field (its width plus one) and writes the text at its column.
void Field(Screen& s, int col, int row, int width, std::string_view text) {
  s.GotoXY(col, row);
  // One more blank than the width also clears the separating cell. A call field of width 14 gets
  // 15 blanks.
  s.Write(std::string(static_cast<std::size_t>(width + 1), ' '));
  s.GotoXY(col, row);
  s.Write(text);
}


}  // namespace

void SelectQsoWindow(Logger& logger) {
  Screen& s = logger.screen();
  s.SetTextBackground(2);
  s.SetWindow(kQsoWindow);
  s.SetTextColor(15);
}

void DrawMainScreen(Logger& logger) {
  Screen& s = logger.screen();
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  s.SetTextAttr(kNormalAttr);
  s.ClrScr();
  s.GotoXY(63, 1);
  s.Write("TIME -");
  DrawDoubleBox(s, 1, 9, 61, 18, 7);
  s.GotoXY(66, 24);
  s.Write("Alt-H   HELP");
  // The header sits on the box's top edge: its line characters in the
  // frame's colour, its words in light cyan.
  for (int i = 0; kColumnHeader[i] != '\0'; ++i) {
    const auto ch = static_cast<std::uint8_t>(kColumnHeader[i]);
    // Each header character goes to column 7+i of row 9, and the background half of the current
    // attribute is kept.
    s.WriteAttr(7 + i, 9, std::string(1, static_cast<char>(ch)),
                static_cast<std::uint8_t>((s.TextAttr() & 0xF0) | (ch == 205 ? 7 : 11)));
  }
  // The window and colours are switched before ClrScr, so the clear fills the QSO window, not the
  // whole screen.
  SelectQsoWindow(logger);
  s.ClrScr();
}

void WriteSlotLine(Logger& logger, int n, int row) {
  Screen& s = logger.screen();
  const QsoRecord& r = logger.table.Slot(n);
  Field(s, column::kNr, row, 4, r.Nr.View());
  Field(s, column::kTime, row, 4, r.Time.View());
  Field(s, column::kCall, row, 14, r.Call.View());
  Field(s, column::kBand, row, 3, r.Band.View());
  Field(s, column::kRstSent, row, 3, r.RstSent.View());
  Field(s, column::kRstRcvd, row, 3, r.RstRcvd.View());
  Field(s, column::kProvince, row, 2, r.Province.View());
  Field(s, column::kMode, row, 3, r.Mode.View());
  Field(s, column::kPoints, row, 1, std::to_string(r.Points));
  Field(s, column::kMultMark, row, 2, r.MultMark.View());
}

void WriteEntryField(Logger& logger, int col, std::string_view text, int blanks) {
  Screen& s = logger.screen();
  // The trailing blanks, one by default, erase what is left of a longer previous value.
  s.WriteFrom(col, logger.EntryRow, text);
  s.Write(std::string(static_cast<std::size_t>(blanks), ' '));
}

void WriteEntryLine(Logger& logger) {
  const QsoRecord& r = logger.Current();
  WriteEntryField(logger, column::kNr, r.Nr.View());
  WriteEntryField(logger, column::kTime, r.Time.View());
  WriteEntryField(logger, column::kBand, r.Band.View());
  WriteEntryField(logger, column::kMode, r.Mode.View());
  WriteEntryField(logger, column::kRstSent, r.RstSent.View());
  WriteEntryField(logger, column::kRstRcvd, r.RstRcvd.View());
  WriteEntryField(logger, column::kProvince, r.Province.View());
  WriteEntryField(logger, column::kPoints, std::to_string(r.Points));
  WriteEntryField(logger, column::kMultMark, r.MultMark.View());
}

void ShowRecentQsos(Logger& logger) {
  Screen& s = logger.screen();
  const int n = logger.table.CurrentRecord;
  int row = 1, lines = 0;
  // Writes slots from n-7 (at least 1) through n+1. With n = 3 slots 1..4 fill rows 1..4. With n =
  // 20, slots 13..19 fill rows 1..7, then 20 and 21 are each written on row 8 and scrolled up, so
  // 21 ends on row 7.
  for (int slot = std::max(1, n - 7); slot <= n + 1; ++slot) {
    WriteSlotLine(logger, slot, row);
    if (++lines <= 7) {
      ++row;
    } else {
      s.GotoXY(1, kQsoRows);
      s.Write("\r\n");  // at the bottom row: scrolls the window up
    }
  }
  // The entry row is the row that holds slot n+1: 4 or 7 in the examples above.
  logger.EntryRow = lines <= 7 ? lines : 7;
  // The entry now moves on to the next new record.
  logger.table.CurrentRecord = logger.table.NextRecord;
}

void RedrawLogWindow(Logger& logger, Anchor anchor) {
  Screen& s = logger.screen();
  s.SetCursorShape(kHiddenCursor);
  const int current = logger.table.CurrentRecord;
  // Top puts CurrentRecord on row 1. Bottom puts it on the last row, with the kQsoRows-1 slots
  // before it above. Example with 8 rows and current 5 at the bottom: first = -2, rows 1..3 are
  // cleared, and slots 1..5 fill rows 4..8.
  const int first = anchor == Anchor::kTop ? current : current - (kQsoRows - 1);
  for (int row = 1; row <= kQsoRows; ++row) {
    const int slot = first + row - 1;
    if (slot >= 1) {
      WriteSlotLine(logger, slot, row);
    } else {
      s.GotoXY(1, row);
      s.ClrEol();
    }
  }
  ShowInsertModeCursor(logger);
}

void ShowInsertModeCursor(Logger& logger) {
  logger.screen().SetCursorShape(logger.flags.InsertMode ? CursorShape{0, 31} : CursorShape{30, 31});
}

}  // namespace zelmor
