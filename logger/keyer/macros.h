#pragma once
// The macros of the messages, expanded when the keyer reaches them, so
// they key the entry record as it is at that moment: %1 the call, %2 the
// report, %3 the serial, %4 the greeting, # the call typed ahead.
#include <string>
#include <string_view>

#include "logger/keyer/keyer.h"

namespace zelmor {

// First four characters; with `abbrev` every 9 keys as N and every 0 as T.
FixedText<4> CutNumberText(std::string_view text, bool abbrev);
// The 4-character right-aligned serial with blanks in places 2 and 3 keyed
// as T: "   7" gives " TT7", "  45" " T45"; the leading blank is a word space.
FixedText<4> SerialForCw(std::string_view nr);
// The serial with at least three figures: "   7" gives "007", "1234" stays.
std::string SerialText(std::string_view nr);

// Lock held; the send queue starts with "%" or "#".
void ExpandMacro(Logger& logger, Keyer& keyer);
void InsertTypeAhead(Logger& logger, Keyer& keyer);

}  // namespace zelmor
