/*
 * Line input on top of the console's key reads: ReadLineUntil collects printable key bytes with
 * echo to the screen. ReadLine, ReadLineOrEscape and ReadNumber are thin front ends to it.
 */
#include "lib/console/console.h"

#include <cerrno>
#include <cstdlib>

namespace zelmor {

// With escapeEnds false, ReadLineUntil leaves its loop only at Enter, so the optional always holds
// a line.
std::string Console::ReadLine(int maxLen) { return *ReadLineUntil(maxLen, false); }

std::optional<std::string> Console::ReadLineOrEscape(int maxLen) { return ReadLineUntil(maxLen, true); }

std::optional<std::string> Console::ReadLineUntil(int maxLen, bool escapeEnds) {
  std::string line;
  for (;;) {
    const std::uint8_t key = ReadKey();
    // Both bytes of an extended key are consumed, so a scan code never lands in the line as a
    // character.
    if (key == 0) {
      ReadKey();  // the scan code of an extended key
      continue;
    }
    if (key == '\r') break;
    if (key == kEscByte && escapeEnds) return std::nullopt;
    if (key == 8) {
      if (!line.empty()) {
        line.pop_back();
        // The sequence steps back, blanks the cell and steps back again, so the cursor sits where
        // the erased character was. On an empty line Backspace does nothing.
        screen_.Write("\b \b");
      }
      continue;
    }
    // Other control bytes are dropped. Keys past maxLen are read but not kept: with maxLen 3,
    // typing 1234 Enter gives "123".
    if (key < 32 || static_cast<int>(line.size()) >= maxLen) continue;
    line += static_cast<char>(key);
    screen_.Write(std::string(1, static_cast<char>(key)));
  }
  return line;
}

std::optional<long> Console::ReadNumber(int maxLen) {
  const std::string text = ReadLine(maxLen);
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::size_t last = text.find_last_not_of(' ');
  const std::string digits = text.substr(first, last - first + 1);
  // strtol sets errno only on overflow, so errno is cleared first. The end must reach the
  // terminator, so "12a" or "1 2" gives nothing, while "-5" gives -5.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, 10);
  if (errno != 0 || end == digits.c_str() || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace zelmor
