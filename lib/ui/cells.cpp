#include "lib/ui/cells.h"

#include <string>

namespace zelmor {
namespace {

constexpr std::uint8_t kSolidBlock = 219;
constexpr std::uint8_t kBoxTopLeft = 201, kBoxHorizontal = 205, kBoxTopRight = 187;
constexpr std::uint8_t kBoxVertical = 186, kBoxBottomLeft = 200, kBoxBottomRight = 188;

// One character through ordinary console output, as the box has always been
// drawn: it takes the current attribute and moves the cursor like any text.
void PutChar(Screen& screen, int x, int y, std::uint8_t ch) {
  screen.GotoXY(x, y);
  screen.Write(std::string(1, static_cast<char>(ch)));
}

}  // namespace

// Bit 5 of the start line is the video BIOS's "no cursor" flag.
void CursorOff(Screen& screen) { screen.SetCursorShape({0x20, 0x20}); }

void CursorOn(Screen& screen) { screen.SetCursorShape({6, 7}); }

void DrawDoubleBox(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // The colour stays in force afterwards: callers write the box's title and
  // contents in it without setting it again.
  screen.SetTextColor(colour);
  PutChar(screen, x1, y1, kBoxTopLeft);
  for (int x = x1 + 1; x < x2; ++x) PutChar(screen, x, y1, kBoxHorizontal);
  PutChar(screen, x2, y1, kBoxTopRight);
  for (int y = y1 + 1; y < y2; ++y) PutChar(screen, x2, y, kBoxVertical);
  PutChar(screen, x2, y2, kBoxBottomRight);
  PutChar(screen, x1, y2, kBoxBottomLeft);
  for (int x = x1 + 1; x < x2; ++x) PutChar(screen, x, y2, kBoxHorizontal);
  for (int y = y1 + 1; y < y2; ++y) PutChar(screen, x1, y, kBoxVertical);
}

void WriteAt(Screen& screen, int x, int y, std::string_view text) {
  screen.WriteAttr(x, y, text, screen.TextAttr());
}

// Goes through the cell under the cursor, as the BIOS read/write-character
// services do, so the cursor is left on the toggled cell.
void ToggleCell(Screen& screen, int x, int y, std::uint8_t mask) {
  screen.GotoXY(x, y);
  const std::uint8_t ch = screen.ReadCharAtCursor();
  const std::uint8_t attr = screen.ReadAttrAtCursor();
  screen.WriteCellAtCursor(ch, static_cast<std::uint8_t>(attr ^ mask));
}

void ToggleRun(Screen& screen, int x, int y, int count, std::uint8_t mask) {
  for (int i = 0; i < count; ++i) ToggleCell(screen, x + i, y, mask);
}

// The bar takes the current background as its colour (and the blink bit as
// brightness), so a bar drawn on a coloured panel reads as that panel's colour.
void SolidBar(Screen& screen, int x, int y, int count) {
  const auto attr = static_cast<std::uint8_t>(screen.TextAttr() >> 4);
  screen.WriteAttrRun(x, y, kSolidBlock, count, attr);
}

void WriteHotItem(Screen& screen, int x, int y, std::string_view text, std::uint8_t textAttr,
                  std::uint8_t hotAttr) {
  if (text.empty()) return;
  screen.WriteAttr(x, y, text.substr(0, 1), hotAttr);
  screen.WriteAttr(x + 1, y, text.substr(1), textAttr);
}

}  // namespace zelmor
