#pragma once
// What every program of the suite shares on its command line: its version,
// --help and --version, and the test a name from the command line passes
// before it becomes part of a file name.
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

// The version as the screens show it (CP437: 0xE1 is the German sharp s).
constexpr std::string_view kVersionCp437 = "4.00\xE1";

// "<program> 4.00ß" in UTF-8, for --version.
std::string VersionLine(std::string_view program);

enum class StandardOption { kNone, kHelp, kVersion };
// --help or -h, --version or -V, when any word of the command line is one.
StandardOption StandardOptionOf(const std::vector<std::string>& words);

// Why a command-line word cannot name a file: "unknown option ..." for one
// that begins with '-', a reason for one holding a byte outside printable
// ASCII; "" when it can.
std::string NameArgumentProblem(std::string_view word);

// Prints the text on stdout and returns the exit status 0: --help and
// --version end the program this way, before any file is touched.
int PrintAndSucceed(std::string_view text);

}  // namespace zelmor
