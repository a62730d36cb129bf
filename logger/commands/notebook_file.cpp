#include "logger/commands/notebook_file.h"

#include <cstring>
#include <string>

#include "lib/console/fatal.h"
#include "lib/console/files.h"
#include "logger/screens/settings_panel.h"
#include "logger/screens/write_failure.h"

namespace zelmor {

std::string NoteFileName(const Logger& logger) { return logger.ContestName + ".NOT"; }

int LoadNotes(Notebook& notes, std::string_view fileName) {
  std::string bytes;
  if (int err = ReadFileBytes(fileName, bytes)) return err;
  int n = 1;
  for (std::size_t at = 0; at + kNoteRecordSize <= bytes.size() && n <= kMaxNotes; at += kNoteRecordSize, ++n)
    std::memcpy(&notes.Slot(n), bytes.data() + at, kNoteRecordSize);
  notes.NoteNext = notes.NoteCurrent = n;
  return 0;
}

int WriteNotes(const Notebook& notes, std::string_view fileName) {
  // The records as they are in memory, bytes past each field's text included.
  const auto* first = reinterpret_cast<const char*>(&notes.NoteTable[1]);
  return WriteFileAtomic(fileName, {first, static_cast<std::size_t>(notes.NoteNext - 1) * kNoteRecordSize});
}

void LoadContestNotes(Logger& logger) {
  const std::string name = NoteFileName(logger);
  if (!FileExists(name)) return;
  if (int err = LoadNotes(logger.notes, name)) RunTimeError(name, "read", err);
}

void SaveNotes(Logger& logger) {
  const std::string name = NoteFileName(logger);
  if (int err = WriteNotes(logger.notes, name)) {
    logger.notes.NotesUnsaved = true;
    ShowFileNotWritten(logger, name, err);
    return;
  }
  logger.notes.NotesUnsaved = false;
  constexpr int kNoticeRow = 19;
  ShowNotice(logger, kNoticeRow, " Note-book saved -> " + name + " ");
}

void AutoSaveNotes(Logger& logger, NoteSaveState& state, AutoSaveClock::time_point now) {
  if (!logger.notes.NotesUnsaved || state.showing || now < state.retryAfter) return;
  const std::string name = NoteFileName(logger);
  const int err = WriteNotes(logger.notes, name);
  if (err == 0) {
    logger.notes.NotesUnsaved = false;
    state.failureShown = false;
    return;
  }
  // A full disk stays full for a while: no use trying at every key.
  state.retryAfter = now + kAutoSaveRetry;
  if (state.failureShown) return;
  state.failureShown = true;
  struct Showing {
    bool& flag;
    explicit Showing(bool& f) : flag(f) { flag = true; }
    ~Showing() { flag = false; }
  } showing(state.showing);
  ShowFileNotWritten(logger, name, err);
}

}  // namespace zelmor
