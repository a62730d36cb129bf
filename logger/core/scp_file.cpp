/*
 * Finds, reads and filters the Super Check Partial file. LocateScpFile picks the path, and
 * ReadScpFile reads it within kScpMaxBytes and turns the read's errno into a message through
 * ProblemOf. ScpCalls then splits the text into lines, trims them and keeps the upper-cased calls
 * that have a Polish prefix. ScpFileProblem gives the same message from a check that reads
 * nothing.
 */
#include "logger/core/scp_file.h"

#include <cerrno>
#include <cstring>

#include "lib/console/files.h"
#include "lib/util/text.h"
#include "logger/core/contest_rules.h"

namespace zelmor {
namespace {

constexpr std::size_t kCallFieldWidth = 14;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool CallCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
}

// A missing file is none; the others say why they were not read.
std::string ProblemOf(int err) {
  switch (err) {
    case 0:
    // A missing file counts as no file, not as a problem.
    case ENOENT: return "";
    case EINVAL: return "not a regular file";
    // 64 << 20 shifted back by 20 gives "larger than 64 MB".
    case EFBIG: return "larger than " + std::to_string(kScpMaxBytes >> 20) + " MB";
    default: return std::strerror(err);
  }
}

bool OnlyCallCharacters(std::string_view line) {
  for (char c : line)
    if (!CallCharacter(c)) return false;
  return true;
}

// A plain loop: the file has 85,000 lines to trim.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && Blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

std::string LocateScpFile(const std::optional<std::string>& setting) {
  // A set but empty setting returns "", and ReadScpFile then gives no calls.
  if (setting) return *setting;
  if (const auto local = FindExisting(kScpFileName); local && FileExists(*local)) return *local;
  if (FileExists(kSystemScpFile)) return std::string(kSystemScpFile);
  return "";
}

std::vector<std::string> ScpCalls(std::string_view text) {
  std::vector<std::string> calls;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // Without a final newline, substr(0, npos) takes the rest of the text and the loop ends.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The length check comes first, so a 15-character line is dropped without testing its prefix.
    if (line.empty() || line.front() == '#' || line.size() > kCallFieldWidth) continue;
    // Most of a world-wide file fails the prefix: test it before copying.
    if (!HasPolishPrefix(UpcaseText(line.substr(0, 2))) || !OnlyCallCharacters(line)) continue;
    calls.push_back(UpcaseText(line));
  }
  return calls;
}

std::string ReadScpFile(const std::string& name, std::vector<std::string>& calls) {
  // Cleared first, so every early return leaves no calls.
  calls.clear();
  if (name.empty()) return "";
  std::string bytes;
  if (const std::string problem = ProblemOf(ReadRegularFile(name, kScpMaxBytes, bytes)); !problem.empty())
    return problem;
  calls = ScpCalls(std::string_view(bytes).substr(0, TextEnd(bytes)));
  return "";
}

std::string ScpFileProblem(const std::string& name) {
  return name.empty() ? "" : ProblemOf(CheckRegularFile(name, kScpMaxBytes));
}

}  // namespace zelmor
