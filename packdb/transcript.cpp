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

}  // namespace zelmor::packdb
