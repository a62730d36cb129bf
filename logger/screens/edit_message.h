#pragma once
// The editor of the stored messages (Shift-F1..Shift-F10, Shift-F12) with
// the macro help beside it.
#include <string>
#include <string_view>

#include "lib/console/key_codes.h"
#include "logger/core/logger.h"

namespace zelmor {

// The slot a Shift-F key edits (1..10, 12), 0 for any other key.
int MessageSlotOfKey(KeyCode key);
// The F10 text as stored: its "#" removed, then "####" right after the first
// "%1" (after the first character when there is none), cut to 35.
std::string TypeAheadMessage(std::string_view text);
// Opens the macro help window; it stays until the caller closes it.
void ShowMacroHelp(Logger& logger);
// Edits the slot of a Shift-F key; an empty entry (or Esc) keeps the text.
void EditMessage(Logger& logger, KeyCode key);

}  // namespace zelmor
