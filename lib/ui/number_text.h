#pragma once
#include <string>

namespace zelmor {

// Fixed-point (or, when decimals >= width, exponent) text right-aligned in width.
std::string NumberText(double value, int width, int decimals);

}  // namespace zelmor
