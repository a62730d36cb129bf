#pragma once
// PC key codes as ReadKeyCode returns them: an ordinary key is its character
// code, an extended key is its BIOS scan code times 256.
#include <cstdint>

namespace zelmor {

using KeyCode = std::uint16_t;

constexpr KeyCode Ext(std::uint8_t scan) { return static_cast<KeyCode>(scan << 8); }
constexpr bool IsExtended(KeyCode k) { return k >= 256; }
constexpr std::uint8_t ScanOf(KeyCode k) { return static_cast<std::uint8_t>(k >> 8); }

namespace keys {
constexpr KeyCode kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27;
constexpr KeyCode kUp = Ext(0x48), kDown = Ext(0x50), kLeft = Ext(0x4B), kRight = Ext(0x4D);
constexpr KeyCode kHome = Ext(0x47), kEnd = Ext(0x4F), kPgUp = Ext(0x49), kPgDn = Ext(0x51);
constexpr KeyCode kInsert = Ext(0x52), kDelete = Ext(0x53), kShiftTab = Ext(0x0F);
constexpr KeyCode F(int n) { return Ext(static_cast<std::uint8_t>(n <= 10 ? 0x3A + n : 0x84 + n - 10)); }
constexpr KeyCode ShiftF(int n) { return Ext(static_cast<std::uint8_t>(n <= 10 ? 0x53 + n : 0x86 + n - 10)); }
constexpr KeyCode CtrlF(int n) { return Ext(static_cast<std::uint8_t>(n <= 10 ? 0x5D + n : 0x88 + n - 10)); }
constexpr KeyCode AltF(int n) { return Ext(static_cast<std::uint8_t>(n <= 10 ? 0x67 + n : 0x8A + n - 10)); }
}  // namespace keys

// Modifier bits as terminals report them (xterm's parameter minus one).
enum Modifier : unsigned { kShift = 1, kAlt = 2, kCtrl = 4 };

// Alt with a letter or digit: its BIOS scan code, or 0 when there is none.
std::uint8_t AltScanOf(char ch);
// Alt-X style code for a letter, for readable tables: AltKey('X') == Ext(0x2D).
KeyCode AltKey(char ch);

// The extended code of a navigation or function key with modifiers held, as
// the BIOS would give it; other codes come back unchanged.
KeyCode WithModifiers(KeyCode plain, unsigned modifiers);

}  // namespace zelmor
