#pragma once
// What an entry-line editor returns to the entry loop.

namespace zelmor {

enum FieldExit : int {
  kExitAccept = 0,
  kExitPrevious = 1,
  kExitJump = 2,
  kExitRedrawn = 3,
  kExitMessageStarted = 4,
  kExitKeyer = 5,
  kExitPartial = 6,
  kExitRecordChanged = 8,
  kExitWiped = 9,
  kExitQuit = 254,
  kExitNone = 255,  // no exit code set: the editor keeps editing
};

}  // namespace zelmor
