#pragma once
#include <string_view>

namespace zelmor {

// The program's version as the screens and --version show it; the
// last character is code-page-437 225 (the German sharp s, read as beta).
constexpr std::string_view VersionText = "4.00\xE1";
// The same in files other programs read, which expect ASCII: the sharp s
// written as the letter it stands for.
constexpr std::string_view FileVersionText = "4.00b";

}  // namespace zelmor
