#pragma once
// The entry-line keys that work the CW keyer: the message keys, Insert, the
// message editor, the speed keys, keyboard CW, Esc, the setup files and the
// SSB transmit switch.
#include "lib/console/key_codes.h"
#include "logger/entry/logger_keys.h"

namespace zelmor {

// Runs a keyer key when the logger has a keyer. True when the key was one;
// `exit` then holds the exit code it produces (kExitNone: editing goes on).
bool DispatchKeyerKey(Logger& logger, EditorKind kind, KeyCode key, int& exit);

}  // namespace zelmor
