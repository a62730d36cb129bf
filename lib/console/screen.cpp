/*
 * Keeps the 80x25 cell array and applies DOS-style console operations to it. Write walks the text
 * byte by byte, moving the cursor inside the current window, wrapping at its right edge and
 * scrolling the window through LineFeed and ScrollUp at its bottom. Every cell write ends in
 * PutAbs, which drops positions off the screen. Most operations that change cells or the side
 * column take the mutex and bump version_, so a renderer can tell that a new frame is due.
 */
#include "lib/console/screen.h"

#include <algorithm>

namespace zelmor {
namespace {

// Byte index of a cell's character, with its attribute at +1; (1,2) gives (80 + 0) * 2 = 160.
constexpr int Offset(int col, int row) { return ((row - 1) * kScreenCols + (col - 1)) * 2; }
constexpr bool OnScreen(int col, int row) {
  return col >= 1 && col <= kScreenCols && row >= 1 && row <= kScreenRows;
}

}  // namespace

Screen::Screen() {
  for (int i = 0; i < kScreenBytes; i += 2) {
    memory_[i] = ' ';
    memory_[i + 1] = kNormalAttr;
  }
}

std::uint8_t Screen::CharAt(int col, int row) const {
  // Positions off the screen read as 0 instead of touching memory.
  return OnScreen(col, row) ? memory_[Offset(col, row)] : 0;
}

std::uint8_t Screen::AttrAt(int col, int row) const {
  return OnScreen(col, row) ? memory_[Offset(col, row) + 1] : 0;
}

std::string Screen::TextAt(int col, int row, int len) const {
  std::string out;
  // Stops at column 80, so a len running past the row yields fewer characters, and len <= 0 yields
  // "".
  for (int c = col; c < col + len && c <= kScreenCols; ++c) out += static_cast<char>(CharAt(c, row));
  return out;
}

std::string Screen::RowText(int row) const {
  std::string text = TextAt(1, row, kScreenCols);
  // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased and "" is returned.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void Screen::PutAbs(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  if (!OnScreen(col, row)) return;
  memory_[Offset(col, row)] = ch;
  memory_[Offset(col, row) + 1] = attr;
}

void Screen::SetWindow(int x1, int y1, int x2, int y2) {
  // Rejected corners leave both window and cursor as they were; accepted ones home the cursor to
  // the window's top-left.
  if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  window_ = {x1, y1, x2, y2};
  cursor_x_ = x1;
  cursor_y_ = y1;
}

void Screen::GotoXY(int x, int y) {
  // Window-relative: with x1 = 10, GotoXY(3, 1) puts the cursor in absolute column 12.
  if (x < 1 || y < 1 || x > window_.Width() || y > window_.Height()) return;
  cursor_x_ = window_.x1 + x - 1;
  cursor_y_ = window_.y1 + y - 1;
}

void Screen::SetTextColor(int colour) {
  // Keeps the background bits 4-6 and takes foreground and blink from colour; attr 0x17 with
  // colour 14 + 128 gives 0x10 | 0x8E = 0x9E.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x8F));
}

void Screen::SetTextBackground(int colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

// Copies rows top-down, each from the row below it, so every source row is read before it is
// overwritten; only the window's columns move, and the freed bottom row gets blanks in the current
// attribute.
void Screen::ScrollUp(int top, int bottom) {
  for (int row = top; row < bottom; ++row)
    for (int col = window_.x1; col <= window_.x2; ++col) {
      memory_[Offset(col, row)] = memory_[Offset(col, row + 1)];
      memory_[Offset(col, row) + 1] = memory_[Offset(col, row + 1) + 1];
    }
  for (int col = window_.x1; col <= window_.x2; ++col) PutAbs(col, bottom, ' ', attr_);
}

void Screen::LineFeed() {
  // On the window's last row the cursor stays put and the window scrolls instead.
  if (cursor_y_ < window_.y2)
    ++cursor_y_;
  else
    ScrollUp(window_.y1, window_.y2);
}

void Screen::Write(std::string_view text) {
  bool beep = false;
  {
    std::lock_guard lock(mutex_);
    for (unsigned char ch : text) {
      switch (ch) {
        case '\r': cursor_x_ = window_.x1; break;
        case '\n': LineFeed(); break;
        case '\b':
          if (cursor_x_ > window_.x1) --cursor_x_;
          break;
        // BEL is only noted; the callback runs after the lock is released, so a beep handler that
        // takes this non-recursive mutex cannot deadlock.
        case '\a': beep = true; break;
        default:
          PutAbs(cursor_x_, cursor_y_, ch, attr_);
          // Filling the last column wraps at once, so a character in the window's bottom-right
          // cell already scrolls the window.
          if (++cursor_x_ > window_.x2) {
            cursor_x_ = window_.x1;
            LineFeed();
          }
      }
    }
    ++version_;
  }
  if (beep && beep_) beep_();
}

void Screen::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Screen::ClrScr() {
  std::lock_guard lock(mutex_);
  for (int row = window_.y1; row <= window_.y2; ++row)
    for (int col = window_.x1; col <= window_.x2; ++col) PutAbs(col, row, ' ', attr_);
  cursor_x_ = window_.x1;
  cursor_y_ = window_.y1;
  ++version_;
}

void Screen::ClrEol() {
  std::lock_guard lock(mutex_);
  for (int col = cursor_x_; col <= window_.x2; ++col) PutAbs(col, cursor_y_, ' ', attr_);
  ++version_;
}

void Screen::InsLine() {
  std::lock_guard lock(mutex_);
  // Bottom-up, so each row is read before being overwritten; the window's last row is lost.
  for (int row = window_.y2; row > cursor_y_; --row)
    for (int col = window_.x1; col <= window_.x2; ++col) {
      memory_[Offset(col, row)] = memory_[Offset(col, row - 1)];
      memory_[Offset(col, row) + 1] = memory_[Offset(col, row - 1) + 1];
    }
  for (int col = window_.x1; col <= window_.x2; ++col) PutAbs(col, cursor_y_, ' ', attr_);
  ++version_;
}

void Screen::DelLine() {
  std::lock_guard lock(mutex_);
  ScrollUp(cursor_y_, window_.y2);
  ++version_;
}

WindowState Screen::SaveState() const { return {window_, WhereX(), WhereY(), attr_}; }

void Screen::RestoreState(const WindowState& state) {
  // The window comes first: SetWindow homes the cursor, and GotoXY's coordinates are relative to
  // the restored window.
  SetWindow(state.window);
  GotoXY(state.x, state.y);
  attr_ = state.attr;
}

std::vector<std::uint8_t> Screen::CopyWindowOut() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint8_t> cells;
  cells.reserve(static_cast<std::size_t>(window_.Width() * window_.Height() * 2));
  for (int row = window_.y1; row <= window_.y2; ++row) {
    auto first = memory_.begin() + Offset(window_.x1, row);
    cells.insert(cells.end(), first, first + window_.Width() * 2);
  }
  return cells;
}

void Screen::CopyWindowIn(const std::vector<std::uint8_t>& cells) {
  std::lock_guard lock(mutex_);
  std::size_t i = 0;
  for (int row = window_.y1; row <= window_.y2; ++row)
    for (int col = window_.x1; col <= window_.x2 && i + 1 < cells.size(); ++col, i += 2)
      PutAbs(col, row, cells[i], cells[i + 1]);
  ++version_;
}

void Screen::FrameWindow(const FrameChars& f, std::string_view title, std::uint8_t frameAttr,
                         std::uint8_t titleAttr) {
  {
    std::lock_guard lock(mutex_);
    const Rect& w = window_;
    PutAbs(w.x1, w.y1, f[0], frameAttr);
    PutAbs(w.x2, w.y1, f[2], frameAttr);
    PutAbs(w.x1, w.y2, f[5], frameAttr);
    PutAbs(w.x2, w.y2, f[7], frameAttr);
    for (int col = w.x1 + 1; col < w.x2; ++col) {
      PutAbs(col, w.y1, f[1], frameAttr);
      PutAbs(col, w.y2, f[6], frameAttr);
    }
    for (int row = w.y1 + 1; row < w.y2; ++row) {
      PutAbs(w.x1, row, f[3], frameAttr);
      PutAbs(w.x2, row, f[4], frameAttr);
    }
    const int width = w.Width();
    // Cut to width - 2 so the corners stay visible; a 20-wide window and a 6-character title start
    // at x1 + 7.
    std::string_view shown = title.substr(0, static_cast<std::size_t>(std::max(0, width - 2)));
    const int start = w.x1 + (width - static_cast<int>(shown.size())) / 2;
    for (std::size_t i = 0; i < shown.size(); ++i)
      PutAbs(start + static_cast<int>(i), w.y1, static_cast<std::uint8_t>(shown[i]), titleAttr);
    ++version_;
  }
  // Later writes land inside the frame; a window narrower or shorter than 3 cells is left as it
  // is, because SetWindow rejects the shrunken corners.
  ShrinkWindow();
}

void Screen::GrowWindow() {
  Rect r = window_;
  // Clamped at the screen's edges, so for a window touching an edge this is not an exact undo of
  // ShrinkWindow.
  SetWindow(std::max(1, r.x1 - 1), std::max(1, r.y1 - 1), std::min(kScreenCols, r.x2 + 1),
            std::min(kScreenRows, r.y2 + 1));
}

void Screen::ShrinkWindow() {
  Rect r = window_;
  SetWindow(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1);
}

void Screen::WriteAttr(int x, int y, std::string_view text, std::uint8_t attr) {
  std::lock_guard lock(mutex_);
  const int row = window_.y1 + y - 1;
  if (y < 1 || row > window_.y2) return;
  int col = window_.x1 + x - 1;
  for (unsigned char ch : text) {
    if (col > window_.x2) break;
    // An x below 1 still advances col, so text is clipped on the left as well as the right.
    if (col >= window_.x1) PutAbs(col, row, ch, attr);
    ++col;
  }
  ++version_;
}

void Screen::WriteAttrRun(int x, int y, std::uint8_t ch, int count, std::uint8_t attr) {
  WriteAttr(x, y, std::string(static_cast<std::size_t>(std::max(0, count)), static_cast<char>(ch)),
            attr);
}

void Screen::SetCursorShape(CursorShape shape) {
  shape_ = shape;
  ++version_;
}

void Screen::WriteCellAtCursor(std::uint8_t ch, std::uint8_t attr) {
  std::lock_guard lock(mutex_);
  PutAbs(cursor_x_, cursor_y_, ch, attr);
  ++version_;
}

void Screen::WriteSide(int col, int row, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > kSideRows || col < 1) return;
  std::lock_guard lock(mutex_);
  // Set even when col lies beyond the column and nothing is written, so the renderer starts
  // showing the side column.
  side_.used = true;
  for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kSideCols; ++i) {
    const auto at = static_cast<std::size_t>(((row - 1) * kSideCols + col - 1 + static_cast<int>(i)) * 2);
    side_.cells[at] = static_cast<std::uint8_t>(text[i]);
    side_.cells[at + 1] = attr;
  }
  ++version_;
}

void Screen::ClearSide() {
  std::lock_guard lock(mutex_);
  // Also resets used, so the renderer stops drawing the column.
  side_ = SideMemory{};
  ++version_;
}

std::string Screen::SideTextAt(int col, int row, int len) const {
  std::string out;
  for (int c = col; c < col + len && c <= kSideCols; ++c)
    out += static_cast<char>(side_.cells[static_cast<std::size_t>(((row - 1) * kSideCols + c - 1) * 2)]);
  return out;
}

std::uint8_t Screen::SideAttrAt(int col, int row) const {
  return side_.cells[static_cast<std::size_t>(((row - 1) * kSideCols + col - 1) * 2 + 1)];
}

}  // namespace zelmor
