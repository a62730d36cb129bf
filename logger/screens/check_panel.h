#pragma once
// The contest rules as the operator sees them: the check panel below the
// log (worked-before grid, prefix warning, duplicate marking), the needed
// band marks, the digit warning, the partial call list, and the recount of
// the totals after an older QSO was edited.
#include <functional>
#include <string_view>

#include "logger/core/logger.h"

namespace zelmor {

// What the keyer does when the call on the entry line turns out to be a
// duplicate: stop the message being keyed and queue the F9 text instead.
// The keyer supplies it; without a keyer nothing is keyed, so nothing stops.
using AbortForDupeAction = std::function<void()>;

// Draws the check panel for the call, listing records 1..CurrentRecord with
// the same duplicate key (all but the entry itself) on their band and mode
// cell; true when one of them has this band and mode. A duplicate turns the
// entry's call light red and runs abortForDupe once per matching record.
// The start-up call "SP" with empty band and mode only draws the panel.
bool CheckDuplicate(Logger& logger, std::string_view call, std::string_view band, std::string_view mode,
                    const AbortForDupeAction& abortForDupe = {});

// '*' in the check panel on every band where the province is still needed.
// Marks already shown stay; the cursor is kept.
void ShowNeededBands(Logger& logger, std::string_view province);

// Lists the earlier records whose call contains text in the check panel,
// six to a page with a key between pages; Esc at a page pause ends it.
void ListPartialCalls(Logger& logger, std::string_view text);

// Warns, with a low tone, when the call has no digit. Only a warning: the
// call is processed further in any case.
void CheckCallDigit(Logger& logger, std::string_view call);

// After the older record e was committed: rebuilds the per-band totals and
// the worked-province registry from the whole log under a "QRX" banner, and
// shows the entry's multiplier mark. QsoPerMode is left as it is.
void RecountTotals(Logger& logger, int e);

}  // namespace zelmor
