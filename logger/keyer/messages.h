#pragma once
// The stored messages from the operator's side: the keys that queue them,
// the exchange replaced by the apology when the call is a duplicate, the
// thanks queued when a QSO is logged, and the call typed ahead while the
// exchange is already going out.
#include "lib/console/key_codes.h"
#include "logger/keyer/keyer.h"

namespace zelmor {

// F1..F10, F12 and Insert. Any message key holds the CQ loop and first
// aborts a queued CQ; F1 resumes the loop and sends the CQ at once. Insert
// sends F9 on a duplicate, else F10, and starts collecting the type-ahead.
void SendMessageKey(Logger& logger, KeyCode key);
// A duplicate found while something is being keyed: stop it and key two
// blanks and the F9 text instead. Nothing when the queue is empty; true
// when the apology was queued.
bool AbortForDupe(Logger& logger);
// Commit step: in CW with SendTuOnLog, queue the F3 text; when the call was
// corrected after it went out and the echo does not begin with the
// corrected call, key the call again in front of F3 instead.
void QueueTuOnLog(Logger& logger);
// Esc in the CALL field: stop keying and drop the type-ahead.
void OnEscape(Logger& logger);

// The CALL editor's type-ahead, which the tick consumes at "#": a typed call
// character (kept while TypeAheadOn, at most 8), Backspace, Delete.
// TypeAheadAddHeld expects the keyer lock held: the CALL editor adds the
// character under the same lock that puts it into the entry's call, so the
// keyer's %1 sends a character either with the call or at a "#", never both.
void TypeAheadAddHeld(Logger& logger, char ch);
void TypeAheadBackspace(Logger& logger);
void TypeAheadClear(Logger& logger);

}  // namespace zelmor
