/*
 * Opens the label preview popup and runs the size menu. The preview's frame and title follow the
 * selected size, and its text comes from PreviewBody, joined by CR LF pairs. ChooseSize picks the
 * size in a fixed window. Only for the user-defined size does it stack the rows and font popups on
 * top, and it closes both before returning.
 */
#include "qslprint/label_menus.h"

#include <array>
#include <string>

#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/menu.h"
#include "qslprint/label_layout.h"

namespace zelmor::qsl {
namespace {

constexpr std::uint8_t kPreviewTitleAttr = 14, kPreviewFrameAttr = 13;
constexpr std::uint8_t kItemAttr = 15, kHotAttr = 11;

struct PreviewBox {
  Rect box;
  const char* title;
};

PreviewBox PreviewBoxOf(const LabelSettings& s) {
  static const std::array<PreviewBox, 5> kFixed = {{
      {{16, 5, 64, 14}, " V I E W   1 X 3.5 "},
      {{16, 5, 64, 18}, " V I E W   1.5 X 3.5 "},
      {{10, 5, 70, 14}, " V I E W  1 X 4 "},
      {{10, 5, 70, 18}, " V I E W  1.5 X 4 "},
      {{10, 5, 70, 22}, " V I E W  2 X 4 "},
  }};
  if (s.size < kUserDefinedSize) return kFixed[static_cast<std::size_t>(s.size)];
  // The box is centred in 25 rows and includes the frame lines. For example, 12 rows give y1 = 6
  // and y2 = 19, leaving rows 7 to 18 inside.
  const int y1 = (25 - s.rows) / 2;
  const bool condensed = s.font == kFontCondensed;
  // The condensed font gets the wider box, 10 to 70, instead of 15 to 65.
  return {{condensed ? 10 : 15, y1, condensed ? 70 : 65, y1 + s.rows + 1}, " USER DEFINED "};
}

}  // namespace

void PreviewLabel(QslProgram& p, bool wait) {
  Screen& screen = p.console.screen();
  const PreviewBox preview = PreviewBoxOf(p.settings);
  OpenPopup(screen, p.popups, preview.box.x1, preview.box.y1, preview.box.x2, preview.box.y2, preview.title,
            kPreviewTitleAttr, kPreviewFrameAttr);
  screen.ClrScr();
  int leading = 0, trailing = 0;
  const auto lines = PreviewBody(p.Selected(), p.op, p.settings, leading, trailing);
  std::string text;
  for (int i = 0; i < leading; ++i) text += "\r\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // CR LF goes only between lines; the trailing feeds are added separately after the last line.
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  for (int i = 0; i < trailing; ++i) text += "\r\n";
  screen.Write(text);
  // Without wait, the popup stays on the popup stack, and the caller must close it.
  if (!wait) return;
  ReadKeyCode(p.console);
  // Keys typed beyond the one that closes the preview are discarded, so they do not act in the
  // menu afterwards.
  FlushKeyboard(p.console);
  ClosePopup(screen, p.popups);
}

void ChooseSize(QslProgram& p) {
  Screen& screen = p.console.screen();
  LabelSettings& s = p.settings;
  screen.SetWindow(2, 13, 25, 18);
  s.size = MenuPickKeep(p.console, 2, 1, 23, 6, s.size, 0x40, "ABCDEF");
  if (s.size == kUserDefinedSize) {
    screen.SetTextBackground(0);
    OpenPopup(screen, p.popups, 4, 3, 15, 20, " ROW`s ", 11, 15);
    screen.ClrScr();
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOP";
    for (int i = 0; i < 16; ++i) {
      const std::string item = std::string(1, kLetters[static_cast<std::size_t>(i)]) + ".  " + std::to_string(i + 5);
      WriteHotItem(screen, 3, i + 1, item, kItemAttr, kHotAttr);
    }
    // Menu items 0 to 15 stand for 5 to 20 rows. The stored rows minus 5 is the starting item, and
    // item C, index 2, gives 7 rows.
    s.rows = MenuPickKeep(p.console, 2, 1, 10, 16, s.rows - 5, 0x40, kLetters) + 5;
    OpenPopup(screen, p.popups, 14, 5, 32, 8, " FONT ", 11, 15);
    screen.ClrScr();
    WriteHotItem(screen, 3, 1, "A. STANDARD", kItemAttr, kHotAttr);
    WriteHotItem(screen, 3, 2, "B. CONDENSED", kItemAttr, kHotAttr);
    s.font = MenuPickKeep(p.console, 2, 1, 17, 2, s.font, 0x40, "AB");
    // The two closes remove first the font popup and then the rows popup, in the reverse order of
    // opening.
    ClosePopup(screen, p.popups);
    ClosePopup(screen, p.popups);
  }
  FlushKeyboard(p.console);
  // Background 1 is restored on every path, including after the popups were opened on background
  // 0.
  screen.SetTextBackground(1);
}

}  // namespace zelmor::qsl
