/*
 * Loads the chosen log into p.log and shows it nine QSOs at a time in the list window
 * (2,2..78,10). p.current (QSO number, 1-based, 0 for an empty log) and p.listRow (screen row
 * 1..9) move together through StepUp and StepDown. These change only the row while the cursor is
 * inside the window and redraw all nine rows when it is at an edge. Search walks the same steps
 * upward, and a row shows "<--QSL" when its MultMark is "-".
 */
#include "qslprint/qso_list.h"

#include <algorithm>

#include "lib/console/files.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/menu.h"
#include "lib/util/text.h"
#include "logger/core/log_records.h"
#include "qslprint/label_layout.h"
#include "qslprint/label_output.h"

namespace zelmor::qsl {
namespace {

constexpr int kCallColumn = 27;
constexpr int kMarkColumn = 65;
constexpr std::size_t kSearchCut = 12;
constexpr std::uint8_t kFrameChar = 205;
constexpr std::uint8_t kFoundMark = 17;

void ListWindow(Screen& screen) {
  screen.SetWindow(2, 2, 78, 10);
  screen.SetTextColor(15);
  screen.SetTextBackground(2);
}

// One field: its cells blanked, then its text.
void Field(Screen& screen, int x, int y, int cells, std::string_view text) {
  // Blanking first keeps a shorter text from leaving characters of the previous one behind.
  WriteAt(screen, x, y, std::string(static_cast<std::size_t>(cells), ' '));
  WriteAt(screen, x, y, text);
}

void DrawRow(QslProgram& p, int k, int row) {
  Screen& screen = p.console.screen();
  const QsoRecord& q = p.log[static_cast<std::size_t>(k - 1)];
  Field(screen, 4, row, 5, q.Nr.View());
  Field(screen, 11, row, 5, Date8(q.Date.View()));
  Field(screen, 21, row, 5, q.Time.View());
  Field(screen, kCallColumn, row, 15, q.Call.View());
  Field(screen, 44, row, 4, q.RstSent.View());
  Field(screen, 49, row, 4, q.RstRcvd.View());
  Field(screen, 54, row, 5, q.Band.View());
  Field(screen, 59, row, 4, q.Mode.View());
  Field(screen, kMarkColumn, row, 8, q.MultMark == "-" ? "<--QSL" : "      ");
}

// The nine rows with QSO `first` on row 1.
void DrawRows(QslProgram& p, int first) {
  Screen& screen = p.console.screen();
  CursorOff(screen);
  ListWindow(screen);
  screen.ClrScr();
  // The loop stops at the log's end, so an empty log leaves the window blank.
  for (int k = first, row = 1; k <= p.Count() && row <= kListRows; ++k, ++row) DrawRow(p, k, row);
}

void StepUp(QslProgram& p) {
  if (p.current <= 1) return;
  --p.current;
  // At row 1 the list scrolls with the new current on top: from QSO 10 on row 1, QSOs 9..17 are
  // shown.
  if (p.listRow == 1)
    DrawRows(p, p.current);
  else
    --p.listRow;
}

void StepDown(QslProgram& p) {
  if (p.current >= p.Count()) return;
  ++p.current;
  // At row 9 the new current goes to the bottom: moving to QSO 20 redraws from QSO 12.
  if (p.listRow == kListRows)
    DrawRows(p, p.current - kListRows + 1);
  else
    ++p.listRow;
}

bool Matches(const QsoRecord& q, const std::string& text) {
  // An empty search text never matches, so F5 before any F4 simply walks to QSO 1.
  if (text.empty()) return false;
  // The number must match the first 12 characters exactly, once spaces are stripped from it; the
  // call only has to contain the text.
  return text.substr(0, kSearchCut) == StripChar(q.Nr.View(), ' ') ||
         q.Call.View().find(text) != std::string_view::npos;
}

}  // namespace

void SelectLog(QslProgram& p) {
  Screen& screen = p.console.screen();
  const auto& names = p.logNames.names;
  if (names.empty()) FatalExit("No log file exists.");
  const int last = static_cast<int>(names.size()) - 1;
  screen.SetTextBackground(0);
  // The popup is one row taller than the names, and the lettering allows up to kMaxListedFiles of
  // them.
  OpenPopup(screen, p.popups, 54, 2, 78, last + 4, " LOG FILE ", 14, 12);
  screen.ClrScr();
  screen.SetTextColor(7);
  std::string letters;
  for (int i = 0; i <= last; ++i) {
    letters += static_cast<char>('A' + i);
    WriteAt(screen, 6, i + 1, letters.substr(static_cast<std::size_t>(i)) + ".  " + names[static_cast<std::size_t>(i)]);
  }
  // The initial choice is clamped because the list is read again when the log is changed with F1.
  const int pick = MenuPick(p.console, 5, 1, 21, last + 1, std::min(p.lastLogChoice, last), 0x40, letters);
  if (pick == kMenuEscaped) {
    ClosePopup(screen, p.popups);
    FatalExit("No log file selected.");
  }
  p.lastLogChoice = pick;
  const std::string& name = names[static_cast<std::size_t>(pick)];
  p.labelFileName = UpcaseText(name) + ".QSL";  // an existing one is found whatever its case
  // The label file is created only when the output goes to a file; with PRINTER chosen it is left
  // alone.
  if (p.settings.device == kDeviceFile) EnsureLabelFile(p);
  p.logFileName = UpcaseText(name) + ".LOG";
  LoadQslLog(p);
  ClosePopup(screen, p.popups);
}

void LoadQslLog(QslProgram& p) {
  p.log.clear();
  if (!FileExists(p.logFileName)) FatalExit("File not found");
  LogRecords read = ReadLogRecords(p.logFileName);
  if (read.error != 0) FileFailure(p.logFileName, "read", read.error);
  p.log = std::move(read.records);
  // The selection starts on the last QSO; an empty log leaves it at 0.
  p.current = p.Count();
}

void DrawList(QslProgram& p) {
  Screen& screen = p.console.screen();
  screen.SetWindow(1, 1, 80, 25);
  screen.SetTextColor(11);
  screen.SetTextBackground(0);
  // Ten frame characters after the name cover up to ten cells of a longer name shown earlier.
  WriteAt(screen, 32, 1, " " + p.logFileName + " " + std::string(10, static_cast<char>(kFrameChar)));
  // Current is placed on the last row when there are enough QSOs above it: current 30 gives first
  // 22 and row 9, current 5 gives first 1 and row 5.
  const int first = std::max(1, p.current - (kListRows - 1));
  DrawRows(p, first);
  p.listRow = p.current == 0 ? 1 : p.current - first + 1;
}

void Navigate(QslProgram& p, KeyCode key) {
  if (key == keys::kUp) StepUp(p);
  if (key == keys::kDown) StepDown(p);
  if (key == keys::kPgUp)
    for (int i = 0; i < kListRows && p.current > 1; ++i) StepUp(p);
  if (key == keys::kPgDn)
    for (int i = 0; i < kListRows && p.current < p.Count(); ++i) StepDown(p);
  if (key == keys::kHome || key == keys::kEnd) {
    const bool up = key == keys::kHome;
    while (up ? p.current > 1 : p.current < p.Count()) {
      up ? StepUp(p) : StepDown(p);
      // Home and End step one QSO at a time, and a waiting key stops them early; the flush then
      // throws that key away.
      if (p.console.KeyPressed()) break;
    }
    FlushKeyboard(p.console);
  }
  PlaceListCursor(p);
}

void Search(QslProgram& p, bool askText) {
  Screen& screen = p.console.screen();
  if (askText) {
    OpenPopup(screen, p.popups, 33, 15, 53, 17, " SEARCH ", 10, 11);
    screen.ClrScr();
    screen.SetTextColor(15);
    screen.GotoXY(3, 1);
    p.searchText = UpcaseText(p.console.ReadLine(16));
    ClosePopup(screen, p.popups);
  }
  ListWindow(screen);
  // The walk tests the first QSO too: a match there deserves its mark.
  while (p.current > 1) {
    StepUp(p);
    const QsoRecord& q = p.Selected();
    if (Matches(q, p.searchText)) {
      ListWindow(screen);
      // The found mark goes just past the call's text, keeping the current background nibble with
      // colour 13.
      screen.WriteAttr(kCallColumn + static_cast<int>(q.Call.Size()), p.listRow,
                       std::string(1, static_cast<char>(kFoundMark)), (screen.TextAttr() & 0xF0) | 13);
      break;
    }
  }
  PlaceListCursor(p);
  FlushKeyboard(p.console);
}

void PlaceListCursor(QslProgram& p) {
  Screen& screen = p.console.screen();
  ListWindow(screen);
  screen.SetCursorShape({0, 31});
  screen.GotoXY(kCallColumn, p.listRow);
}

void DrawPrintMark(QslProgram& p) {
  Screen& screen = p.console.screen();
  ListWindow(screen);
  // Only the selected row is redrawn, with the same "<--QSL" rule as DrawRow.
  Field(screen, kMarkColumn, p.listRow, 8, p.Selected().MultMark == "-" ? "<--QSL" : "      ");
}

}  // namespace zelmor::qsl
