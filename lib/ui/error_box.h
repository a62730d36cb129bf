#pragma once
#include <string_view>

#include "lib/console/console.h"
#include "lib/ui/popup.h"

namespace zelmor {

// A modal message in a red popup that waits for Esc.
void ErrorBox(Console& console, PopupStack& stack, std::string_view message);

}  // namespace zelmor
