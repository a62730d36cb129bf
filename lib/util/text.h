#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmor {

std::string StripChar(std::string_view s, char c);  // every c removed
std::string UpcaseText(std::string_view s);         // a..z only
std::string HexText(std::uint32_t v);               // no leading zeros, "" for 0

}  // namespace zelmor
