#pragma once
// The list of logged calls containing what has been typed into CALL so far,
// refreshed on every key that changes the call.
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

// Up to 28 matching calls in log order, four columns of seven in the check
// panel; the record on the entry line is never listed. The cursor is put
// back where it was, so typing goes on undisturbed.
void PartialCheck(Logger& logger, std::string_view text);

}  // namespace zelmor
