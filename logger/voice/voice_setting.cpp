#include "logger/voice/voice_setting.h"

#include <charconv>

namespace zelmor {
namespace {

constexpr int kMaxPttMs = 1000;

bool Milliseconds(std::string_view text, int& ms) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > kMaxPttMs) return false;
  ms = value;
  return true;
}

}  // namespace

VoiceSetting ParseVoiceSetting(const char* out, const char* in, const char* ptt, std::string& problem) {
  VoiceSetting setting;
  if (out && *out) setting.out = out;
  if (in && *in) setting.in = in;
  if (!ptt || !*ptt) return setting;
  const std::string_view text(ptt);
  const std::size_t comma = text.find(',');
  int lead = setting.leadMs, tail = setting.tailMs;
  const bool good = Milliseconds(text.substr(0, comma), lead) &&
                    (comma == std::string_view::npos || Milliseconds(text.substr(comma + 1), tail));
  if (!good) {
    problem = std::string(kVoicePttSettingName) + ": not LEAD[,TAIL] in ms (0-1000): " + std::string(text.substr(0, 20));
    return setting;
  }
  setting.leadMs = lead;
  setting.tailMs = tail;
  return setting;
}

}  // namespace zelmor
