#include "lib/ui/line_input.h"

#include <string>

#include "lib/console/key_codes.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"

namespace zelmor {
namespace {

constexpr std::size_t kMaxText = 255;

// The bar is one cell wider than the text so the "_" marker always fits.
void ShowField(Screen& screen, int x, int y, int width, std::string_view shown) {
  SolidBar(screen, x, y, width + 1);
  WriteAt(screen, x, y, shown);
}

// An extended key arrives as 0 and a scan code. The field has no use for
// arrows or function keys, so the scan code and anything typed ahead with it
// are thrown away rather than being read as text.
std::uint8_t ReadRawKey(Console& console) {
  const std::uint8_t key = console.ReadKey();
  if (key == 0) FlushKeyboard(console);
  return key;
}

std::string Edit(Console& console, int x, int y, int width, std::string s) {
  Screen& screen = console.screen();
  for (;;) {
    ShowField(screen, x, y, width, s + "_");
    const std::uint8_t key = ReadRawKey(console);
    if (key == keys::kEsc) return {};
    if (key == keys::kBackspace) {
      if (!s.empty()) s.pop_back();
    } else if (key >= 32) {
      s += static_cast<char>(key);
    }
    // A full field scrolls left and keeps the last `width` characters typed.
    if (static_cast<int>(s.size()) >= width + 1) s.erase(0, 1);
    if (key == keys::kEnter) return s;
  }
}

// The first key decides whether the initial text is kept, edited or
// replaced: typing straight away overwrites the old value, as most entry
// fields of the programs expect.
std::string Run(Console& console, int x, int y, int width, std::string s) {
  const std::uint8_t first = ReadRawKey(console);
  switch (first) {
    case keys::kEnter: return s;
    case keys::kEsc: return {};
    case keys::kBackspace:
    case 0: return Edit(console, x, y, width, std::move(s));
    default: return Edit(console, x, y, width, std::string(1, static_cast<char>(first)));
  }
}

}  // namespace

std::string LineInput(Console& console, int x, int y, int width, std::string_view initial) {
  Screen& screen = console.screen();
  std::string s(initial.substr(0, kMaxText));
  ShowField(screen, x, y, width, s + "_");
  s = Run(console, x, y, width, std::move(s));
  ShowField(screen, x, y, width, s);
  return s;
}

}  // namespace zelmor
