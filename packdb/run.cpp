#include "packdb/run.h"

#include <utility>


#include "lib/console/files.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "packdb/dedupe.h"
#include "packdb/file_names.h"
#include "packdb/packdb_screen.h"
#include "packdb/progress.h"

namespace zelmor::packdb {
namespace {

constexpr int kEndTextColour = 7;

struct Run {
  Console& console;
  Screen& screen;
  PopupStack popups;
  RunNames names;
  Feedback feedback;
  std::vector<std::string> workFilesWritten;  // removed again when the run fails before the swap
};

// Every stop with a message ends the same way, the box left on screen.
std::optional<FileFailure> Stop(Run& run, std::string_view message) {
  WriteAtWindow(run.screen, kMessageColumn, kMessageRow, message);
  LeaveBox(run.screen);
  CursorOn(run.screen);
  return std::nullopt;
}

// A failed write must not leave this run's half-done work behind: the work
// files go again, so the directory is as it was before the run.
std::optional<FileFailure> Abandon(Run& run, FileFailure failure) {
  for (const auto& name : run.workFilesWritten) DeleteFile(name);
  run.workFilesWritten.clear();
  return failure;
}

// A directory under a name the run writes, deletes or renames over would
// only make it fail half-way; it is found before anything is written.
std::optional<FileFailure> DirectoryInTheWay(const RunNames& n) {
  for (std::string_view name : {std::string_view(n.result), std::string_view(n.firstBackup),
                                std::string_view(n.secondBackup), kFirstWorkFile, kSecondWorkFile}) {
    if (IsDirectory(name)) return FileFailure{ResolveName(name), "write", EISDIR};
  }
  return std::nullopt;
}

// Enter, N or Esc refuses; any other key lets the result be overwritten.
bool ConfirmOverwrite(Run& run) {
  const std::string& result = run.names.result;
  WriteAtWindow(run.screen, 5, kMessageRow, " File " + result + " exists! Overwrite?   Y/N");
  run.screen.GotoXY(static_cast<int>(result.size()) + 35, kMessageRow);
  KeyCode key = ReadKeyCode(run.console);
  if (key == 'n') key = 'N';
  return key != keys::kEnter && key != 'N' && key != keys::kEsc;
}

// The input's lines are cleaned in place: they are not needed afterwards.
std::optional<FileFailure> CleanInput(Run& run, std::string_view label, const std::string& input,
                                      std::vector<DbEntry>&& lines, std::string_view workFile,
                                      std::vector<DbEntry>& cleaned) {
  ClearMessageLine(run.screen, kMessageRow);
  WriteAtWindow(run.screen, 5, kMessageRow, std::string(label) + input + " - ");
  ProgressLine progress{run.console, kCleanProgressColumn, run.feedback};
  cleaned = CleanEntries(std::move(lines), [&](std::size_t i, std::size_t n) { progress.Show(i, n); });
  if (auto failure = WriteDbFile(workFile, cleaned)) return failure;
  run.workFilesWritten.emplace_back(workFile);
  return std::nullopt;
}

MergeResult Merge(Run& run, const std::vector<DbEntry>& first, const std::vector<DbEntry>& second) {
  ClearMessageLine(run.screen, kMessageRow);
  WriteAtWindow(run.screen, kMessageColumn, kMessageRow, "Compare file  -  ");
  CursorOff(run.screen);
  EscWatch esc{run.console, run.feedback, first.size()};
  ProgressLine firstProgress{run.console, kMergeFirstProgressColumn, run.feedback};
  ProgressLine secondProgress{run.console, kMergeSecondProgressColumn, run.feedback};
  MergeHooks hooks;
  hooks.goOn = [&](std::size_t) { return !esc.EscPressed(); };
  hooks.firstDone = [&](std::size_t i, std::size_t n) { firstProgress.Show(i, n); };
  hooks.secondDone = [&](std::size_t i, std::size_t n) { secondProgress.Show(i, n); };
  return MergeEntries(first, second, hooks);
}

// The former inputs become the backups and the cleaned copies take their
// names. Each backup is on disk before its input is replaced, and each
// replacement is a single rename of a file already on disk.
std::optional<FileFailure> SwapInCleanedInputs(const RunNames& n) {
  if (auto failure = MakeBackup(n.first, n.firstBackup)) return failure;
  if (auto failure = MakeBackup(n.second, n.secondBackup)) return failure;
  if (auto failure = InstallCleaned(kFirstWorkFile, n.first)) return failure;
  return InstallCleaned(kSecondWorkFile, n.second);
}

}  // namespace

std::optional<FileFailure> RunPackDb(Console& console, const std::vector<std::string>& parameters, bool* completed,
                                     Feedback feedback) {
  if (completed) *completed = false;
  Run run{console, console.screen(), {}, {}, feedback, {}};
  ResetPopups(run.popups);
  DrawPackDbScreen(run.screen);
  FlushKeyboard(console);
  if (parameters.size() < 3) return Stop(run, "Error  -  files not specified..");
  if (parameters.size() > 3) return std::nullopt;

  run.names = MakeRunNames(parameters[0], parameters[1], parameters[2]);
  const RunNames& names = run.names;
  if (!IsValidResultName(names.result)) return Stop(run, "Error in file name (" + names.result + ")");
  if (!FindExisting(names.first)) return Stop(run, "Error - file " + names.first + " not found..");
  if (!FindExisting(names.second)) return Stop(run, "Error  - file " + names.second + " not found..");
  if (auto clash = NameClash(names)) return Stop(run, *clash);
  if (auto clash = FileClash(names)) return Stop(run, *clash);
  if (auto failure = DirectoryInTheWay(names)) return failure;

  // Both inputs are read before anything is written, so an unreadable one
  // ends the run with every file as it was.
  std::vector<DbEntry> firstLines, secondLines;
  if (auto failure = ReadDbFile(names.first, firstLines)) return failure;
  if (auto failure = ReadDbFile(names.second, secondLines)) return failure;

  if (FindExisting(names.result) && !ConfirmOverwrite(run)) {
    ClearMessageLine(run.screen, kMessageRow);
    return Stop(run, "          Program aborted !");
  }

  Summary summary;
  summary.firstRead = EntryCount(firstLines);
  summary.secondRead = EntryCount(secondLines);
  std::vector<DbEntry> firstClean, secondClean;
  if (auto failure =
          CleanInput(run, "Compresion  ", names.first, std::move(firstLines), kFirstWorkFile, firstClean))
    return Abandon(run, *failure);
  if (auto failure =
          CleanInput(run, "Compresion ", names.second, std::move(secondLines), kSecondWorkFile, secondClean))
    return Abandon(run, *failure);

  const MergeResult merged = Merge(run, firstClean, secondClean);
  if (auto failure = WriteDbFile(names.result, merged.written)) return Abandon(run, *failure);
  if (merged.stopped) return Stop(run, " Program aborted by user...");
  summary.counts = merged.counts;
  ShowSummary(run.screen, names, summary);

  if (auto failure = SwapInCleanedInputs(names)) return failure;
  CursorOn(run.screen);
  run.screen.SetTextColor(kEndTextColour);
  LeaveBox(run.screen);
  if (completed) *completed = true;
  return std::nullopt;
}

}  // namespace zelmor::packdb
