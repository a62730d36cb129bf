#pragma once
// Keys every entry-line editor shares: navigation through the log, band and
// mode, wiping the entry, the screen saver and quit.
#include "lib/console/key_codes.h"
#include "logger/core/logger.h"

namespace zelmor {

enum class EditorKind { kCall, kReport, kProvince };

// Runs a logger-wide key. True when the key was one; `exit` then holds the
// exit code it produces (kExitNone when the editor simply goes on).
bool DispatchLoggerKey(Logger& logger, EditorKind kind, KeyCode key, int& exit);

}  // namespace zelmor
