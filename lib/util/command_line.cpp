#include "lib/util/command_line.h"

#include <cstdio>

#include "lib/console/cp437.h"

namespace zelmor {

std::string VersionLine(std::string_view program) {
  std::string line(program);
  line += ' ';
  for (char c : kVersionCp437) AppendUtf8(line, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return line;
}

StandardOption StandardOptionOf(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") return StandardOption::kHelp;
    if (word == "--version" || word == "-V") return StandardOption::kVersion;
  }
  return StandardOption::kNone;
}

std::string NameArgumentProblem(std::string_view word) {
  if (!word.empty() && word.front() == '-') return "unknown option " + std::string(word) + " (try --help)";
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte > 0x7E) return "only printable ASCII characters may be used in a name";
  }
  return "";
}

int PrintAndSucceed(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace zelmor
