#pragma once
#include <string_view>

namespace zelmor {

// The program's version as the screens and the output files show it; the
// last character is code-page-437 225 (the German sharp s, read as beta).
constexpr std::string_view VersionText = "4.00\xE1";

}  // namespace zelmor
