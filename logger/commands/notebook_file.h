#pragma once
// The notebook's file, <contest>.NOT: the notes' 37-byte images one after
// the other, note 1 first, nothing else.
#include <string>
#include <string_view>

#include "logger/core/auto_save.h"
#include "logger/core/logger.h"

namespace zelmor {

std::string NoteFileName(const Logger& logger);

// Reads the file into slots 1.. (at most kMaxNotes; further records and a
// torn last record are left out) and sets NoteNext and NoteCurrent after the
// last note read. Returns 0 or the errno of the failed read.
int LoadNotes(Notebook& notes, std::string_view fileName);
// Replaces the file with notes 1..NoteNext-1, atomically: a crash leaves the
// old file or the new one. Returns 0 or the errno.
int WriteNotes(const Notebook& notes, std::string_view fileName);

// Start-up: the contest's notes, when it has a notebook file.
void LoadContestNotes(Logger& logger);
// Ctrl-N: writes the notebook and says so on row 19. A failed write is
// shown in an error box; the notes stay in memory, marked unsaved.
void SaveNotes(Logger& logger);

// The notebook's part of the idle save: changed notes are written. A failed
// write is shown once, then tried again quietly every kAutoSaveRetry until
// it succeeds; the logger goes on meanwhile.
struct NoteSaveState {
  AutoSaveClock::time_point retryAfter{};
  bool failureShown = false;
  bool showing = false;  // the error box waits for a key, and the key wait saves
};
void AutoSaveNotes(Logger& logger, NoteSaveState& state, AutoSaveClock::time_point now);

}  // namespace zelmor
