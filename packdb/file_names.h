#pragma once
// The names one run works with, and the checks on them made before anything
// is written.
#include <optional>
#include <string>
#include <string_view>

namespace zelmor::packdb {

constexpr std::size_t kNameLength = 12;
constexpr std::string_view kFirstWorkFile = "DB1.TMP";
constexpr std::string_view kSecondWorkFile = "DB2.TMP";

struct RunNames {
  std::string first, second, result;           // as given, the file name upper-cased and cut
  std::string firstBackup, secondBackup;        // where the former inputs go
};

// A command-line name as the program spells it: a directory part as typed,
// the file name after it with a..z upper-cased, cut to 12.
std::string DbFileName(std::string_view parameter);
// Beside the file, in the same directory: its name up to the first "." (all
// of it without one), then ".OLD", cut to 12.
std::string BackupName(std::string_view name);
RunNames MakeRunNames(std::string_view first, std::string_view second, std::string_view result);

// A result name must be a plain name in the current directory: not empty,
// no blank and none of ( ) * + , / : ; < = > ? [ \ ].
bool IsValidResultName(std::string_view name);

// The one-line refusal when two of the names the run would write or rename
// meet, which would make the run overwrite one of its own files; nothing
// when they are all apart. Compares the names only.
std::optional<std::string> NameClash(const RunNames& names);

// Refusals for the files themselves, found case-blind in the current
// directory: the two inputs, or an input and the result, being one file
// under two names (a link, "./A.DAT").
std::optional<std::string> FileClash(const RunNames& names);

}  // namespace zelmor::packdb
