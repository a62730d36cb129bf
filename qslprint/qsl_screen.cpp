/*
 * Draws the fixed main screen and keeps the SELECTED box up to date. DrawMainScreen frames all
 * seven boxes with the full-screen window first, then fills the logo, size list, help, device and
 * operator areas, each inside its own window. ShowSelected rewrites the target and size, and also
 * recomputes settings.control from size and font, so it is called again after F2 and F3 change
 * them.
 */
#include "qslprint/qsl_screen.h"

#include <array>
#include <string_view>

#include "lib/ui/cells.h"
#include "qslprint/label_layout.h"
#include "qslprint/label_output.h"
#include "qslprint/operator_file.h"

namespace zelmor::qsl {
namespace {

// Code page 437: 219 full block, 220 lower half, 223 upper half.
constexpr std::array<std::string_view, 7> kLogo = {
    "ZELMOR(WW)ver 1.0",
    " \xDC\xDC\xDC    \xDC\xDC\xDC   \xDC   ",
    "\xDB   \xDB  \xDB   \xDF  \xDB   ",
    "\xDB   \xDB  \xDF\xDC\xDC\xDC   \xDB   ",
    "\xDB   \xDB  \xDC   \xDB  \xDB   ",
    " \xDF\xDF\xDF \xDF  \xDF\xDF\xDF   \xDF\xDF",
    "   L A B E L S ",
};

// A box with its title on the top edge, in the box's colour.
void Box(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour, int titleX, std::string_view title) {
  // Earlier drawing leaves a smaller window set, so the full screen is restored first and box
  // coordinates stay absolute.
  screen.SetWindow(1, 1, 80, 25);
  DrawDoubleBox(screen, x1, y1, x2, y2, colour);
  // An empty title leaves the top edge plain; titleX is then unused, as with the 0 given for the
  // untitled boxes.
  if (!title.empty()) WriteAt(screen, titleX, y1, title);
}

void DrawLogo(Screen& screen) {
  // The window lies inside the logo box (60,16..79,25), and its eight rows take the seven logo
  // lines.
  screen.SetWindow(61, 17, 78, 24);
  screen.SetTextColor(15);
  for (std::size_t i = 0; i < kLogo.size(); ++i) WriteAt(screen, 2, static_cast<int>(i) + 1, kLogo[i]);
}

void DrawHelp(Screen& screen) {
  screen.SetWindow(29, 13, 57, 18);
  screen.SetTextColor(10);
  screen.SetTextBackground(1);
  screen.ClrScr();
  constexpr std::array<std::string_view, 6> kKeys = {"F1  - LOGs",   "F2  - SIZE",   "F3  - DEVICE",
                                                     "F4  - SEARCH", "F5  - RPT F4", "F6  - PREVIEW"};
  for (std::size_t i = 0; i < kKeys.size(); ++i) WriteAt(screen, 2, static_cast<int>(i) + 1, kKeys[i]);
  // F7 and Esc go into a second column at x 17, beside the first two of the six keys in column 2.
  WriteAt(screen, 17, 1, "F7  - USERS");
  WriteAt(screen, 17, 2, "ESC - QUIT");
  screen.SetTextBackground(0);
}

void DrawSizeItems(Screen& screen) {
  screen.SetWindow(2, 13, 25, 18);
  screen.SetTextBackground(0);
  // Sizes 0..5 take rows 1..6, the last being the user-defined size.
  for (int size = 0; size <= kUserDefinedSize; ++size) WriteHotItem(screen, 3, size + 1, SizeItemText(size), 15, 11);
}

}  // namespace

void DrawMainScreen(QslProgram& p) {
  Screen& screen = p.console.screen();
  screen.SetWindow(1, 1, 80, 25);
  screen.SetTextBackground(0);
  Box(screen, 60, 16, 79, 25, 10, 0, "");
  DrawLogo(screen);
  Box(screen, 1, 1, 79, 11, 11, 0, "");
  Box(screen, 1, 12, 26, 19, 10, 8, " LABEL SIZE ");
  Box(screen, 28, 12, 58, 19, 12, 39, " H E L P ");
  Box(screen, 60, 12, 79, 15, 13, 66, " DEVICE ");
  Box(screen, 1, 20, 26, 25, 14, 9, " SELECTED ");
  Box(screen, 28, 20, 58, 25, 15, 33, " USER`S INFO ON LABEL ");
  DrawSizeItems(screen);
  DrawHelp(screen);
  DrawDeviceItems(p);
  ShowOperatorData(p);
}

void ShowSelected(QslProgram& p) {
  Screen& screen = p.console.screen();
  LabelSettings& s = p.settings;
  screen.SetWindow(2, 21, 25, 24);
  screen.SetTextBackground(0);
  screen.ClrScr();
  screen.SetTextColor(12);
  screen.WriteFrom(2, 2, s.device == kDeviceFile ? "TARGET: " + p.labelFileName
                                                  : "TARGET: PRINTER (" + PrinterDeviceName(s.port) + ")");
  screen.WriteFrom(2, 3, SizeLine(s));
  // The font line is shown only for the user-defined size.
  if (s.size == kUserDefinedSize) {
    screen.WriteLn();
    screen.Write(std::string(" FONT  : ") + (s.font == kFontCondensed ? "CONDENSED" : "STANDARD"));
  }
  // The control string is recomputed on every call, so it follows the latest size and font even
  // when nothing visible changed.
  s.control = ControlString(s);
}

}  // namespace zelmor::qsl
