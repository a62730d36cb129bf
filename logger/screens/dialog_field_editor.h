#pragma once
// The small overwrite editor of the dialogs (set-up screen, clock and QSO
// time dialogs) and of the notebook's three columns: one text at a fixed
// place, upper-cased, restricted to a set of characters, ended by a key the
// caller acts on.
#include <functional>
#include <string>

#include "lib/console/console.h"

namespace zelmor {

// The variants differ in accepted characters, how full the text may get and
// what Up and Down do.
enum class FieldKind { kDialog, kNoteCall, kNoteProvince, kNoteRemarks };

// Which key ended the edit.
enum FieldEnd : int {
  kFieldEnter = 0,
  kFieldTab = 1,
  kFieldCtrlEnter = 2,  // notebook variants only
  kFieldUp = 3,         // in the notebook also Down, after the move
  kFieldDown = 4,       // dialog variant only
  kFieldEsc = 5,
};

// The notebook's moves to the previous and next note; each refuses quietly
// when there is no note to go to. The edit ends with kFieldUp either way.
struct NoteMoves {
  std::function<void()> previous;
  std::function<void()> next;
};

// Edits `text` in place at window position (x, y) over `width` cells and
// returns the FieldEnd code. `modified` is set whenever a character is
// typed. The text keeps every change, also when the edit ends with Esc.
int EditField(Console& console, bool& modified, FieldKind kind, int x, int y, int width, std::string& text,
              const NoteMoves& moves = {});

}  // namespace zelmor
