#pragma once
#include "lib/console/console.h"

namespace zelmor {

// Returns after about ms milliseconds (at once for 0 or less).
void WaitMs(Console& console, int ms);

}  // namespace zelmor
