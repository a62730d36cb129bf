#pragma once
// What every external keyer gets on its way: each character, speed change
// and abort is written to the keying trace once the back-end has it, a speed
// already set is not sent again, and an abort goes out only when something
// was handed over since the last one (Esc on an idle keyer sends nothing).
#include <memory>

#include "lib/console/keying.h"
#include "logger/keyer/back_end.h"

namespace zelmor {

std::unique_ptr<KeyingBackEnd> TracedBackEnd(std::unique_ptr<KeyingBackEnd> inner, KeyingTrace& trace);

}  // namespace zelmor
