#include "packdb/db_entry.h"

#include <functional>


namespace zelmor::packdb {
namespace {

// a..z only, as UpcaseText.
char UpcaseLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

DbEntry ParseDbLine(std::string_view line) {
  if (line.starts_with(';')) return DbEntry{.comment = std::string(line)};
  const std::string_view kept = line.substr(0, kLineColumns);
  DbEntry entry;
  // StripChar and UpcaseText in one pass, without a string between them:
  // this runs for every line.
  for (const char c : kept.substr(0, kCallColumns))
    if (c != ' ') entry.call += UpcaseLetter(c);
  if (kept.size() > kCallColumns) entry.province.assign(1, UpcaseLetter(kept[kCallColumns]));
  return entry;
}

namespace {

void AppendDbLine(std::string& out, const DbEntry& entry) {
  if (entry.IsComment()) {
    out += entry.comment;
    out += "\r\n";
    return;
  }
  out += entry.call;
  if (entry.call.size() < kCallColumns) out.append(kCallColumns - entry.call.size(), ' ');
  out += entry.province;
  out += "\r\n";
}

}  // namespace

std::string FormatDbLine(const DbEntry& entry) {
  std::string line;
  AppendDbLine(line, entry);
  return line;
}

std::string FormatDbFile(const std::vector<DbEntry>& entries) {
  std::string bytes;
  bytes.reserve(entries.size() * (kLineColumns + 2));
  for (const auto& entry : entries) AppendDbLine(bytes, entry);
  return bytes;
}

std::string FormatDbFile(const std::vector<const DbEntry*>& entries) {
  std::string bytes;
  bytes.reserve(entries.size() * (kLineColumns + 2));
  for (const DbEntry* entry : entries) AppendDbLine(bytes, *entry);
  return bytes;
}

std::size_t DbEntryHash::operator()(const DbEntry& entry) const {
  // The province is at most one byte, so folding it into the call's hash
  // keeps "SP1ABC"+"K" apart from "SP1ABCK"+"".
  const std::size_t h = std::hash<std::string>{}(entry.IsComment() ? entry.comment : entry.call);
  const std::size_t p = entry.province.empty() ? 0x100 : static_cast<unsigned char>(entry.province[0]);
  return h ^ (p + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

}  // namespace zelmor::packdb
