#pragma once
// Code page 437: the character set of the screen memory and of every text file.
#include <cstdint>
#include <optional>
#include <string>

namespace zelmor {

// The Unicode code point shown for a CP437 byte (0x00-0x1F and 0x7F as glyphs).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The CP437 byte for a Unicode code point, when the code page holds it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace zelmor
