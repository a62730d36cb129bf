#pragma once
// The main screen's frame and the QSO window: slot lines, the entry line,
// the recent QSOs after loading, and whole-window redraws.
#include "logger/core/logger.h"

namespace zelmor {

// Clears the screen and draws the time corner, the log box with its column
// header and the help corner; leaves the QSO window current, green, white.
void DrawMainScreen(Logger& logger);
// The QSO window as current window, background green, text white.
void SelectQsoWindow(Logger& logger);
// All fields of slot n on a row of the QSO window, each blanked first.
void WriteSlotLine(Logger& logger, int n, int row);
// One field of the entry line at its column, followed by blanks.
void WriteEntryField(Logger& logger, int col, std::string_view text, int blanks = 1);
// The entry line at EntryRow, all fields but the call.
void WriteEntryLine(Logger& logger);
// Lists the last QSOs after loading and puts the entry line below them.
void ShowRecentQsos(Logger& logger);

enum class Anchor { kTop, kBottom };
// Redraws the eight rows with CurrentRecord on the top or the bottom row.
void RedrawLogWindow(Logger& logger, Anchor anchor);
// The cursor shape for the insert mode (block) or overwrite (underline).
void ShowInsertModeCursor(Logger& logger);

}  // namespace zelmor
