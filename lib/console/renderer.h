#pragma once
// Draws the screen memory on an xterm-compatible terminal: compares what
// should be shown with what was last sent and emits only the changed cells,
// skipping cursor moves and colour codes that are already in effect.
#include <cstdint>
#include <string>

#include "lib/console/screen.h"

namespace zelmor {

struct Frame {
  ScreenMemory memory;
  SideMemory side;
  CursorShape shape;
  int cursorCol = 1, cursorRow = 1;  // absolute, 1-based
};

constexpr const char* kTooSmallNotice = "ZELMOR needs an 80x25 terminal";

// SGR sequence for a PC attribute (PC colour order, bright foregrounds as
// 90-97, bit 7 as blink).
std::string AttrToSgr(std::uint8_t attr);

class Renderer {
 public:
  // The bytes that bring a terminal of the given size from the last frame
  // drawn to this one (empty when nothing changed).
  std::string Render(const Frame& frame, int termCols, int termRows);
  // Forget what the terminal shows: the next frame is drawn whole.
  void Invalidate() {
    valid_ = false;
    sideValid_ = false;
    tooSmall_ = false;  // a resized terminal may have lost the notice too
    shapeValid_ = false;
    shownCol_ = shownRow_ = -1;
  }

 private:
  // Draws the side column right of the screen where the terminal has room.
  void RenderSide(std::string& out, const SideMemory& side, int termCols, int termRows, int& shownAttr);

  ScreenMemory front_{};
  bool valid_ = false;
  SideMemory sideFront_;
  bool sideValid_ = false;
  int sideCols_ = 0, sideRows_ = 0;  // the part of the side column last drawn
  bool tooSmall_ = false;
  CursorShape shownShape_;
  bool shapeValid_ = false;
  int shownCol_ = -1, shownRow_ = -1;
};

}  // namespace zelmor
