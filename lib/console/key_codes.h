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
constexpr KeyCode kCtrlHome = Ext(0x77), kCtrlEnd = Ext(0x75), kCtrlLeft = Ext(0x73), kCtrlRight = Ext(0x74);
constexpr KeyCode kCtrlPgUp = Ext(0x84), kCtrlPgDn = Ext(0x76);
constexpr KeyCode kCtrlUp = Ext(0x8D), kCtrlDown = Ext(0x91);
// Control letters read as their ASCII codes.
constexpr KeyCode kCtrlD = 4, kCtrlL = 12, kCtrlN = 14, kCtrlS = 19;
// Alt with a letter or digit, by BIOS scan code.
constexpr KeyCode kAltB = Ext(0x30), kAltC = Ext(0x2E), kAltD = Ext(0x20), kAltE = Ext(0x12), kAltF = Ext(0x21);
constexpr KeyCode kAltH = Ext(0x23), kAltI = Ext(0x17), kAltK = Ext(0x25), kAltM = Ext(0x32), kAltN = Ext(0x31);
constexpr KeyCode kAltP = Ext(0x19), kAltS = Ext(0x1F), kAltT = Ext(0x14), kAltW = Ext(0x11), kAltX = Ext(0x2D);
constexpr KeyCode kAlt1 = Ext(0x78);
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
