#pragma once
// The 80x25 text screen memory and the DOS console semantics on top of it:
// a current window, a cursor inside it, a text attribute, text output that
// wraps and scrolls inside the window, and direct cell writes.
//
// Coordinates are 1-based. Window-relative unless a name says "absolute".
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenCols * kScreenRows * 2;

// The attribute every program starts with: light grey on black.
constexpr std::uint8_t kNormalAttr = 0x07;

struct Rect {
  int x1 = 1, y1 = 1, x2 = kScreenCols, y2 = kScreenRows;  // absolute corners
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  bool operator==(const Rect&) const = default;
};

// Window corners, cursor (window-relative) and attribute, as saved by popups.
struct WindowState {
  Rect window;
  int x = 1, y = 1;
  std::uint8_t attr = kNormalAttr;
};

// Hardware cursor shape as the video BIOS knows it: scan lines 0..31, bit 5
// of the start line hides the cursor.
struct CursorShape {
  std::uint8_t start = 6, end = 7;
  bool Hidden() const { return (start & 0x20) != 0; }
  // A tall shape is drawn as a block, a short one as an underline.
  bool Block() const { return !Hidden() && end >= start && end - start >= 3; }
  bool operator==(const CursorShape&) const = default;
};

// The eight characters of a frame: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right.
using FrameChars = std::array<std::uint8_t, 8>;
constexpr FrameChars kDoubleFrame = {201, 205, 187, 186, 186, 200, 205, 188};
constexpr FrameChars kSingleFrame = {218, 196, 191, 179, 179, 192, 196, 217};

using ScreenMemory = std::array<std::uint8_t, kScreenBytes>;

// Cells right of the 80x25 screen, for a terminal wider than 80 columns:
// a program may keep a column there (the logger's band map), which the
// renderer shows as far as the terminal has room, from its first row.
constexpr int kSideCols = 40, kSideRows = 60;
struct SideMemory {
  bool used = false;  // nothing is drawn right of the screen until it is
  std::array<std::uint8_t, kSideCols * kSideRows * 2> cells{};
};

class Screen {
 public:
  Screen();

  // Threads other than the main one (the keyer's clock) take this lock
  // around their writes; the renderer takes it to copy the memory.
  std::mutex& Mutex() { return mutex_; }
  // Raw screen memory, row by row, (character, attribute) per cell.
  ScreenMemory& Memory() { return memory_; }
  const ScreenMemory& Memory() const { return memory_; }
  // Call after writing into Memory() directly, so the change gets drawn.
  void Touch() { ++version_; }
  std::uint64_t Version() const { return version_.load(); }

  // Absolute cell access, 1-based.
  std::uint8_t CharAt(int col, int row) const;
  std::uint8_t AttrAt(int col, int row) const;
  // `len` characters starting at an absolute position (stops at row end).
  std::string TextAt(int col, int row, int len) const;
  // The whole row, without trailing blanks.
  std::string RowText(int row) const;

  // Window: ignored when the corners do not describe a rectangle on screen.
  void SetWindow(int x1, int y1, int x2, int y2);
  void SetWindow(const Rect& r) { SetWindow(r.x1, r.y1, r.x2, r.y2); }
  const Rect& Window() const { return window_; }
  void GotoXY(int x, int y);  // ignored outside the window
  int WhereX() const { return cursor_x_ - window_.x1 + 1; }
  int WhereY() const { return cursor_y_ - window_.y1 + 1; }
  int CursorCol() const { return cursor_x_; }  // absolute
  int CursorRow() const { return cursor_y_; }  // absolute

  // Foreground 0..15 plus 128 for blink; background 0..7.
  void SetTextColor(int colour);
  void SetTextBackground(int colour);
  std::uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(std::uint8_t attr) { attr_ = attr; }

  // Console text output: CR, LF, BS and BEL act as on DOS; other bytes are
  // written at the cursor; the text wraps at the window's right edge and
  // scrolls the window at its bottom.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  // GotoXY, then Write: console output starting at a window position.
  void WriteFrom(int x, int y, std::string_view text) {
    GotoXY(x, y);
    Write(text);
  }
  void ClrScr();
  void ClrEol();
  void InsLine();
  void DelLine();

  WindowState SaveState() const;
  void RestoreState(const WindowState& state);

  // The window's cells, 2 bytes each, row by row, and back.
  std::vector<std::uint8_t> CopyWindowOut() const;
  void CopyWindowIn(const std::vector<std::uint8_t>& cells);

  // Draws a frame on the window's border, the title centred on its top edge
  // (cut to width - 2), then shrinks the window by one cell on every side.
  void FrameWindow(const FrameChars& chars, std::string_view title, std::uint8_t frameAttr,
                   std::uint8_t titleAttr);
  // Grows the window by one cell on every side (the undo of the shrink).
  void GrowWindow();
  void ShrinkWindow();

  // Direct writes, window-relative, clipped at the window's right edge;
  // the cursor does not move.
  void WriteAttr(int x, int y, std::string_view text, std::uint8_t attr);
  void WriteAttrRun(int x, int y, std::uint8_t ch, int count, std::uint8_t attr);

  // The side column: text at (col, row) of it, 1-based, cut at its edge;
  // cleared (and no longer shown) by ClearSide. Under the screen's lock.
  void WriteSide(int col, int row, std::string_view text, std::uint8_t attr);
  void ClearSide();
  const SideMemory& Side() const { return side_; }
  std::string SideTextAt(int col, int row, int len) const;
  std::uint8_t SideAttrAt(int col, int row) const;

  // Video BIOS: cursor shape, and the cell under the cursor.
  void SetCursorShape(CursorShape shape);
  CursorShape GetCursorShape() const { return shape_; }
  std::uint8_t ReadCharAtCursor() const { return CharAt(cursor_x_, cursor_y_); }
  std::uint8_t ReadAttrAtCursor() const { return AttrAt(cursor_x_, cursor_y_); }
  void WriteCellAtCursor(std::uint8_t ch, std::uint8_t attr);

  // What BEL does (the console makes it a beep).
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

 private:
  void PutAbs(int col, int row, std::uint8_t ch, std::uint8_t attr);
  void ScrollUp(int top, int bottom);
  void LineFeed();

  mutable std::mutex mutex_;
  ScreenMemory memory_{};
  SideMemory side_;
  std::atomic<std::uint64_t> version_{0};
  Rect window_;
  int cursor_x_ = 1, cursor_y_ = 1;
  std::uint8_t attr_ = kNormalAttr;
  CursorShape shape_;
  std::function<void()> beep_;
};

}  // namespace zelmor
