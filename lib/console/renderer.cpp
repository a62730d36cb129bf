#include "lib/console/renderer.h"

#include <algorithm>

#include "lib/console/cp437.h"

namespace zelmor {
namespace {

// PC colour number to ANSI colour number: red and blue change places.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void MoveTo(std::string& out, int col, int row) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

// CP437's symbol glyphs (smileys, card suits, notes, arrows, triangles) have
// emoji forms that some terminals draw two cells wide. After one of them the
// terminal's cursor column is not certain, so the next cell is placed anew
// and a wide glyph can spoil only its own neighbour, not the rest of the row.
bool MayBeDrawnWide(char32_t cp) {
  return cp == 0x203C || (cp >= 0x2190 && cp <= 0x21FF) || (cp >= 0x25A0 && cp <= 0x25FF) ||
         (cp >= 0x2600 && cp <= 0x26FF);
}

}  // namespace

std::string AttrToSgr(std::uint8_t attr) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  std::string s = "\x1b[0;";
  s += std::to_string(fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]);
  s += ';';
  s += std::to_string(40 + kAnsi[bg]);
  if (attr & 0x80) s += ";5";
  s += 'm';
  return s;
}

void Renderer::RenderSide(std::string& out, const SideMemory& side, int termCols, int termRows, int& shownAttr) {
  const int cols = side.used ? std::min(kSideCols, termCols - kScreenCols) : 0;
  const int rows = side.used ? std::min(kSideRows, termRows) : 0;
  // A column given up, or a terminal grown or shrunk: what it showed there
  // goes before anything is drawn again.
  if (sideValid_ && (cols != sideCols_ || rows != sideRows_)) {
    out += "\x1b[0m";
    shownAttr = -1;
    for (int row = 1; row <= sideRows_; ++row) {
      MoveTo(out, kScreenCols + 1, row);
      out += "\x1b[K";
    }
    sideValid_ = false;
  }
  sideCols_ = cols;
  sideRows_ = rows;
  for (int row = 1; row <= rows; ++row) {
    int atCol = -1;
    for (int col = 1; col <= cols; ++col) {
      const auto i = static_cast<std::size_t>(((row - 1) * kSideCols + col - 1) * 2);
      const std::uint8_t ch = side.cells[i], attr = side.cells[i + 1];
      if (sideValid_ && sideFront_.cells[i] == ch && sideFront_.cells[i + 1] == attr) continue;
      if (atCol != col) MoveTo(out, kScreenCols + col, row);
      if (shownAttr != attr) {
        out += AttrToSgr(attr);
        shownAttr = attr;
      }
      const char32_t glyph = Cp437ToUnicode(ch == 0 ? ' ' : ch);
      AppendUtf8(out, glyph);
      sideFront_.cells[i] = ch;
      sideFront_.cells[i + 1] = attr;
      atCol = MayBeDrawnWide(glyph) ? -1 : col + 1;
    }
  }
  sideValid_ = cols > 0;
}

std::string Renderer::Render(const Frame& frame, int termCols, int termRows) {
  std::string out;
  if (termCols < kScreenCols || termRows < kScreenRows) {
    if (!tooSmall_) {
      out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
      out += kTooSmallNotice;
      tooSmall_ = true;
      valid_ = false;
      shapeValid_ = false;
    }
    return out;
  }
  if (tooSmall_ || !valid_) {
    out += "\x1b[0m\x1b[2J";
    tooSmall_ = false;
    sideValid_ = false;
  }

  int atCol = -1, atRow = -1;  // where the terminal's cursor is, when known
  int shownAttr = -1;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const int i = ((row - 1) * kScreenCols + col - 1) * 2;
      const std::uint8_t ch = frame.memory[i], attr = frame.memory[i + 1];
      if (valid_ && front_[i] == ch && front_[i + 1] == attr) continue;
      if (atRow != row || atCol != col) MoveTo(out, col, row);
      if (shownAttr != attr) {
        out += AttrToSgr(attr);
        shownAttr = attr;
      }
      const char32_t glyph = Cp437ToUnicode(ch);
      AppendUtf8(out, glyph);
      front_[i] = ch;
      front_[i + 1] = attr;
      atRow = row;
      // Autowrap is off: after the last column the cursor stays there.
      atCol = MayBeDrawnWide(glyph) ? -1 : col + 1;
    }
  }
  valid_ = true;
  RenderSide(out, frame.side, termCols, termRows, shownAttr);

  if (!shapeValid_ || !(frame.shape == shownShape_)) {
    if (frame.shape.Hidden())
      out += "\x1b[?25l";
    else
      out += frame.shape.Block() ? "\x1b[2 q\x1b[?25h" : "\x1b[4 q\x1b[?25h";
    shownShape_ = frame.shape;
    shapeValid_ = true;
  }
  if (!out.empty() || frame.cursorCol != shownCol_ || frame.cursorRow != shownRow_) {
    MoveTo(out, frame.cursorCol, frame.cursorRow);
    shownCol_ = frame.cursorCol;
    shownRow_ = frame.cursorRow;
  }
  return out;
}

}  // namespace zelmor
