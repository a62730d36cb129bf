#pragma once
// Bands and modes: their indexes, the 3-character texts records store, and
// the default reports.
#include <array>
#include <string_view>

namespace zelmor {

constexpr int kBandCount = 6;
constexpr int kModeSsb = 1, kModeCw = 2;

// Index 1..6; the texts keep their trailing blank.
constexpr std::array<std::string_view, kBandCount + 1> kBandTexts = {"", "160", "80 ", "40 ", "20 ", "15 ", "10 "};
constexpr std::array<std::string_view, 3> kModeTexts = {"", "SSB", "CW "};
constexpr std::array<std::string_view, 3> kDefaultReports = {"", "59 ", "599"};

// The index whose text equals the first 3 characters exactly; 0 for none.
int BandIndexOf(std::string_view text);
int ModeIndexOf(std::string_view text);

}  // namespace zelmor
