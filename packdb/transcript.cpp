/*
 * Turns screen cells into UTF-8 text. Each byte is converted from CP437, and a zero byte in an
 * unwritten cell becomes a space. The full transcript keeps every row up to the last non-empty
 * one; the plain messages keep only the box's text rows, trimmed.
 */
#include "packdb/transcript.h"

#include <vector>

#include "lib/console/cp437.h"

namespace zelmor::packdb {

std::string ScreenTranscript(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) rows.push_back(screen.RowText(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const auto& row : rows) {
    for (unsigned char ch : row) AppendUtf8(text, ch == 0 ? U' ' : Cp437ToUnicode(ch));
    text += '\n';
  }
  return text;
}

std::string PlainMessages(const Screen& screen) {
  // The box's inside: screen columns 16..64, rows 6..10 below the title
  // and the first rule.
  constexpr int kLeft = 16, kWidth = 49, kFirstRow = 6, kLastRow = 10;
  constexpr unsigned char kRule = 196;
  std::string text;
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    std::string line = screen.TextAt(kLeft, row, kWidth);
    for (char& c : line)
      if (c == 0) c = ' ';
    const std::size_t first = line.find_first_not_of(' ');
    // All-blank rows and rows that begin with the rule character are skipped, so only help,
    // message and summary text remains.
    if (first == std::string::npos || static_cast<unsigned char>(line[first]) == kRule) continue;
    // Leading and trailing spaces are cut; inner spacing, such as the aligned help columns, is
    // kept.
    line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
    for (unsigned char ch : line) AppendUtf8(text, Cp437ToUnicode(ch));
    text += '\n';
  }
  return text;
}

}  // namespace zelmor::packdb
