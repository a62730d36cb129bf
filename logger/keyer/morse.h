#pragma once
// The Morse generator: one keyer tick of work on the first character of the
// send queue, stepping through the character's elements and spaces.
#include <string_view>

#include "logger/keyer/keyer.h"

namespace zelmor {

// Dots and dashes of a character ("A" is ".-"); empty for one Morse lacks.
// Lower-case letters have the codes of their capitals.
std::string_view MorseCode(char ch);

// Lock held; the queue holds text and the PTT lead-in is over. A character
// of n elements runs through 2n + 1 states: element, element space, …, the
// last element, letter space, next character; a state ends only when its
// step advances ElementIndex. Markers take one tick each.
void ProcessSendBuffer(Logger& logger, Keyer& keyer);

// The steps of the state machine (lock held).
void ElementSpace(Keyer& keyer);
void LetterSpace(Keyer& keyer);
// Echoes a keyed "/", digit or capital to SentText and drops the character.
void NextCharacter(Keyer& keyer);

}  // namespace zelmor
