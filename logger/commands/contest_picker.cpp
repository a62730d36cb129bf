#include "logger/commands/contest_picker.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/console/files.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/number_text.h"

namespace zelmor {
namespace {

constexpr int kNamesPerRow = 5;
constexpr int kColumnStep = 14;
// A page holds eleven rows of names; the row below them is the free-space
// line's alone, so a name never shares it.
constexpr int kMaxListRows = 11;
constexpr std::uint8_t kNameAttr = 14;

std::string FreeSpaceText() {
  const std::int64_t bytes = FreeBytes();
  // An unknown figure is better shown as unknown than as an empty disk.
  const std::string number =
      bytes < 0 ? std::string(7, ' ') + "?" : NumberText(static_cast<double>(bytes / 1000), 8, 0);
  return number + " kB free";
}

}  // namespace

int ShowArchivedContests(Console& console, PopupStack& popups, int x1, int y1, int x2, int /*y2*/,
                         std::string_view mask, std::uint8_t titleAttr, std::uint8_t frameAttr) {
  Screen& s = console.screen();
  std::vector<std::string> names;
  for (const std::string& file : FindFiles(mask)) {
    if (file.front() != '.') names.push_back(file.substr(0, file.find('.')));
  }
  // The popup grows with the list up to eleven rows of names; longer lists
  // page inside it.
  const int count = static_cast<int>(names.size());
  const int rows = std::min((count + kNamesPerRow - 1) / kNamesPerRow, kMaxListRows);
  OpenPopup(s, popups, x1, y1, x2, y1 + rows + 2, " ARCHIVED CONTEST FILES ", titleAttr, frameAttr);
  s.ClrScr();
  const std::string freeSpace = FreeSpaceText();
  const auto showFreeSpace = [&] { s.WriteAttr(2, rows + 1, freeSpace, static_cast<std::uint8_t>(frameAttr + 2)); };
  int col = 0, row = 1;
  for (const std::string& name : names) {
    if (row > kMaxListRows) {
      // The page is full: the operator reads it before the next one.
      showFreeSpace();
      ReadKeyCode(console);
      s.ClrScr();
      row = 1;
    }
    s.WriteAttr(kColumnStep * col + 3, row, name, kNameAttr);
    if (++col == kNamesPerRow) {
      col = 0;
      ++row;
    }
  }
  showFreeSpace();
  return y1 + rows + 3;
}

}  // namespace zelmor
