#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmor {

std::string StripChar(std::string_view s, char c);  // every c removed
std::string UpcaseText(std::string_view s);         // a..z only
std::string HexText(std::uint32_t v);               // no leading zeros, "" for 0
// The text without the blanks and tabs before and after it.
std::string_view TrimBlanks(std::string_view s);
// The text whole when it fits in `width`, else cut at its end, the last
// three places "..." (a value is read from its start: a path, an address).
std::string CutWithEllipsis(std::string_view s, std::size_t width);
// A value and what is said of it ("/dev/ttyUSB0", ": Permission denied")
// in `width`: the value cut at its end (CutWithEllipsis) so that the rest
// is read whole.
std::string FitValueBeforeReason(std::string_view value, std::string_view reason, std::size_t width);

}  // namespace zelmor
