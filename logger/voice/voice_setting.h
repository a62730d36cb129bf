#pragma once
// The voice keyer's settings: ZELMOR_AUDIO_OUT and ZELMOR_AUDIO_IN name the
// ALSA devices messages are played on and recorded from ("default" when
// unset), ZELMOR_VOICE_PTT the PTT's lead-in before the first sample and
// its tail after the last, in milliseconds ("LEAD[,TAIL]", 0-1000 each).
#include <string>
#include <string_view>

namespace zelmor {

constexpr std::string_view kAudioOutSettingName = "ZELMOR_AUDIO_OUT";
constexpr std::string_view kAudioInSettingName = "ZELMOR_AUDIO_IN";
constexpr std::string_view kVoicePttSettingName = "ZELMOR_VOICE_PTT";

struct VoiceSetting {
  std::string out = "default";
  std::string in = "default";
  int leadMs = 50;
  int tailMs = 50;
};

// The settings as the environment gives them (nullptr: unset). A PTT
// timing that is not one keeps the defaults and says why in `problem`.
VoiceSetting ParseVoiceSetting(const char* out, const char* in, const char* ptt, std::string& problem);

}  // namespace zelmor
