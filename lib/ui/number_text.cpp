#include "lib/ui/number_text.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace zelmor {
namespace {

std::string Format(const char* format, int width, int precision, double value) {
  const int size = std::snprintf(nullptr, 0, format, width, precision, value);
  std::string text(static_cast<std::size_t>(size), ' ');
  std::snprintf(text.data(), text.size() + 1, format, width, precision, value);
  return text;
}

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// Exponent form: a blank stands where a minus sign would go, so positive and
// negative numbers line up; the mantissa gets the digits the width leaves.
std::string ExponentText(double value, int width) {
  constexpr int kFixedPart = 7;  // sign, digit, point, "E", exponent sign, two digits
  const int digits = width > kFixedPart + 1 ? width - kFixedPart : 1;
  std::string text = Format("%*.*E", 0, digits, value);
  if (!std::signbit(value)) text = " " + text;
  return PadLeft(std::move(text), width);
}

}  // namespace

std::string NumberText(double value, int width, int decimals) {
  if (decimals >= width) return ExponentText(value, width);
  // Whole numbers round halves away from zero (12.5 shows as 13), which the
  // C library's banker's-style tie rounding would not give.
  if (decimals == 0) return Format("%*.*f", width, 0, std::round(value));
  return Format("%*.*f", width, decimals, value);
}

}  // namespace zelmor
