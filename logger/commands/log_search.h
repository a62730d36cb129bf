#pragma once
// Finding a QSO from the entry fields: Alt-S searches backwards for a number
// or part of a call, Alt-1 jumps to a QSO number.
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

// A QSO matches when its number, blanks left out, is the text, or its call
// contains the text. An empty text matches nothing.
bool QsoMatches(const QsoRecord& record, std::string_view text);

// Asks for up to 12 characters and moves the entry line up to the nearest
// earlier QSO that matches, or to QSO 1 when none does; the QSO on the entry
// line itself is never tested. Keys typed meanwhile are dropped.
void SearchLog(Logger& logger);

// Asks for a QSO number and puts that QSO on the top row of the window;
// anything but a logged QSO's number changes nothing.
void JumpToQso(Logger& logger);

}  // namespace zelmor
