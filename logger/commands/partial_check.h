#pragma once
// The list of calls containing what has been typed into CALL so far,
// refreshed on every key that changes the call.
#include <cstddef>
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

// With the SCP switch off: up to 28 matching logged calls in log order,
// four columns of seven in the check panel. With it on, the logged calls
// in white are followed by the database's and the SCP file's calls in
// light cyan and, for a call no source knows, the known calls one
// character away from it in yellow; when more match than there is room
// for, the last cell says how many are not shown ("+123"). The record on
// the entry line is never listed. The cursor is put back where it was, so
// typing goes on undisturbed.
void PartialCheck(Logger& logger, std::string_view text);

// Whether a call of `length` characters is looked up: from the second
// character, once there is a log to look in, or any known calls (or calls
// on their way from the SCP file) with the SCP switch on.
bool PartialCheckWanted(const Logger& logger, std::size_t length);

}  // namespace zelmor
