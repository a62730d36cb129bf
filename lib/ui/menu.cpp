/*
 * Moves a highlight bar over rows y1..y2 by XOR-toggling attribute `mask` on a row, driven by
 * arrows or item letters, until Enter or Esc; Pick does the work, and the two public entry points
 * differ only in what Esc returns. Toggling a row twice restores it, so each move toggles the old
 * row off before the new one on.
 */
#include "lib/ui/menu.h"

#include "lib/console/key_codes.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"

namespace zelmor {
namespace {

char UpCase(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

struct Menu {
  Screen& screen;
  int x1, y1, x2, y2;
  std::uint8_t mask;

  // The bar stops one column short of x2, which callers use for the right
  // border of the list.
  void Toggle(int item) const { ToggleRun(screen, x1, y1 + item, x2 - x1, mask); }
  // Index of the bottom row: rows y1..y2 hold y2 - y1 + 1 items.
  int Last() const { return y2 - y1; }
};

int Pick(Console& console, int x1, int y1, int x2, int y2, int initial, std::uint8_t mask,
         std::string_view letters, int escResult) {
  const Menu menu{console.screen(), x1, y1, x2, y2, mask};
  CursorOff(menu.screen);
  // A negative initial starts the bar on the top row.
  int sel = initial < 0 ? 0 : initial;
  menu.Toggle(sel);
  KeyCode key = 0;
  do {
    key = ReadKeyCode(console);
    if (!IsExtended(key)) {
      // A letter only moves the bar; the pick still needs Enter.
      const int p = LetterIndex(letters, static_cast<char>(key));
      // LetterIndex is 1-based with 0 for absent: 'c' in "ABC" gives 3, which selects row 2.
      if (p > 0) {
        menu.Toggle(sel);
        sel = p - 1;
        menu.Toggle(sel);
      }
    } else {
      menu.Toggle(sel);
      if (key == keys::kUp && sel > 0) --sel;
      if (key == keys::kDown && sel < menu.Last()) ++sel;
      menu.Toggle(sel);
    }
  } while (key != keys::kEnter && key != keys::kEsc);
  // Undoes the last toggle so every row shows its original attributes again.
  menu.Toggle(sel);
  CursorOn(menu.screen);
  return key == keys::kEnter ? sel : escResult;
}

}  // namespace

int LetterIndex(std::string_view letters, char ch) {
  const auto pos = letters.find(UpCase(ch));
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

int MenuPick(Console& console, int x1, int y1, int x2, int y2, int initial, std::uint8_t mask,
             std::string_view letters) {
  return Pick(console, x1, y1, x2, y2, initial, mask, letters, kMenuEscaped);
}

int MenuPickKeep(Console& console, int x1, int y1, int x2, int y2, int initial, std::uint8_t mask,
                 std::string_view letters) {
  return Pick(console, x1, y1, x2, y2, initial, mask, letters, initial);
}

}  // namespace zelmor
