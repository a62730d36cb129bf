#pragma once
// The notebook window (Alt-N): five notes at a time under the column names,
// a help box below, and Ctrl-Enter to copy a note's call and province to
// the new QSO.
#include "logger/core/logger.h"

namespace zelmor {

// Opens on a new empty note after the last one and returns when the operator
// leaves with Esc or copies a note; a note typed on the new one counts
// however it was left. Changed notes are marked unsaved: the idle moments
// of the key wait write them, Ctrl-N at once. The caller redraws the entry line, which then shows a copied
// call and province.
void OpenNotebook(Logger& logger);

// The moves of the notebook's field editor: one note up or down, the window
// scrolling when the note is off its top or bottom row; refused quietly on
// the first note and on the new one.
void NoteUp(Logger& logger);
void NoteDown(Logger& logger);

}  // namespace zelmor
