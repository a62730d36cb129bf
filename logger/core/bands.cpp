#include "logger/core/bands.h"

namespace zelmor {
namespace {

template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& texts, std::string_view text) {
  if (text.size() < 3) return 0;
  for (std::size_t i = 1; i < N; ++i)
    if (texts[i] == text.substr(0, 3)) return static_cast<int>(i);
  return 0;
}

}  // namespace

int BandIndexOf(std::string_view text) { return IndexOf(kBandTexts, text); }
int ModeIndexOf(std::string_view text) { return IndexOf(kModeTexts, text); }

}  // namespace zelmor
