#pragma once
#include <random>
#include <string_view>

#include "lib/console/console.h"

namespace zelmor {

// Lets the message fall down a blacked-out screen until a key is waiting
// (the key is left for the caller); the screen is restored afterwards.
void ScreenSaver(Console& console, std::string_view message, std::mt19937& random);

}  // namespace zelmor
