#include "packdb/file_names.h"


#include <array>

#include "lib/console/files.h"
#include "lib/util/text.h"

namespace zelmor::packdb {
namespace {

constexpr std::string_view kBadResultChars = " ()*+,/:;<=>?[\\]";

// The run's messages are written from column 8 of the window's bottom row;
// they are kept short enough not to reach its last column, which would
// scroll the box.
std::string InputsSame() { return "Error - input files are the same.."; }
std::string ResultIsInput(const std::string& result) { return "Error - " + result + " is an input file.."; }
std::string WorkFileName(const std::string& name) { return "Error - " + name + " is a work file.."; }
std::string OwnBackup(const std::string& input) { return "Error - " + input + " is its own backup.."; }
std::string BackupInUse(const std::string& backup) { return "Error - backup " + backup + " in use.."; }

}  // namespace

std::string DbFileName(std::string_view parameter) {
  // A directory part is a path on this machine and stays as typed; only the
  // file's own name is spelt the DOS way.
  const std::size_t slash = parameter.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(parameter.substr(0, base)) + UpcaseText(parameter.substr(base, kNameLength));
}

std::string BackupName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view file = name.substr(base);
  const std::string stem(file.substr(0, file.find('.')));
  return std::string(name.substr(0, base)) + (stem + ".OLD").substr(0, kNameLength);
}

RunNames MakeRunNames(std::string_view first, std::string_view second, std::string_view result) {
  RunNames names{DbFileName(first), DbFileName(second), DbFileName(result), {}, {}};
  names.firstBackup = BackupName(names.first);
  names.secondBackup = BackupName(names.second);
  return names;
}

bool IsValidResultName(std::string_view name) {
  return !name.empty() && name.find_first_of(kBadResultChars) == std::string_view::npos;
}

std::optional<std::string> NameClash(const RunNames& n) {
  if (n.result == n.first || n.result == n.second) return ResultIsInput(n.result);
  if (n.first == n.second) return InputsSame();
  for (const std::string* name : {&n.first, &n.second, &n.result})
    if (*name == kFirstWorkFile || *name == kSecondWorkFile) return WorkFileName(*name);
  // The backups are made after the result is written and before the cleaned
  // inputs take their names: a backup must not replace any of those files.
  if (n.firstBackup == n.first) return OwnBackup(n.first);
  if (n.secondBackup == n.second) return OwnBackup(n.second);
  const std::array<std::string_view, 5> others = {n.first, n.second, n.result, kFirstWorkFile, kSecondWorkFile};
  for (const std::string* backup : {&n.firstBackup, &n.secondBackup})
    for (std::string_view other : others)
      if (*backup == other) return BackupInUse(*backup);
  if (n.firstBackup == n.secondBackup) return BackupInUse(n.firstBackup);
  return std::nullopt;
}

std::optional<std::string> FileClash(const RunNames& names) {
  if (SameFile(names.first, names.second)) return InputsSame();
  if (SameFile(names.result, names.first) || SameFile(names.result, names.second)) return ResultIsInput(names.result);
  return std::nullopt;
}

}  // namespace zelmor::packdb
