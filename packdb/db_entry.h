#pragma once
// One line of a call-database file as the merger sees it: the call with its
// blanks taken out and the province letter, both upper-cased.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor::packdb {

// Columns of a database line: the call in 1-14, the province in 15.
constexpr std::size_t kCallColumns = 14;
constexpr std::size_t kLineColumns = 15;

struct DbEntry {
  std::string call;      // at most 14 characters, no blanks
  std::string province;  // empty or one character
  std::string comment;   // a line beginning with ';', whole; then call and province are empty
  bool operator==(const DbEntry&) const = default;
  bool IsComment() const { return !comment.empty(); }
};

// A line beginning with ';' is a comment, kept as it is and never an entry.
// Of any other line only the first 15 characters count (an empty line gives
// an empty call and province).
DbEntry ParseDbLine(std::string_view line);
// A comment as it was; an entry as the call padded to 14 columns, then the
// province; then CR LF.
std::string FormatDbLine(const DbEntry& entry);
std::string FormatDbFile(const std::vector<DbEntry>& entries);
std::string FormatDbFile(const std::vector<const DbEntry*>& entries);

// Hashing for the repeat tests: equal entries have equal call and province.
struct DbEntryHash {
  std::size_t operator()(const DbEntry& entry) const;
};

}  // namespace zelmor::packdb
