#include "logger/voice/voice_startup.h"

#include <cstdlib>

#include "logger/keyer/lines.h"
#include "logger/voice/voice_keyer.h"

namespace zelmor {

void StartVoice(Logger& logger, KeyingTrace& trace, PcmOpener open, std::function<void()> wake) {
  std::string problem;
  VoiceSetting setting = ParseVoiceSetting(std::getenv(kAudioOutSettingName.data()), std::getenv(kAudioInSettingName.data()),
                                           std::getenv(kVoicePttSettingName.data()), problem);
  VoiceMachine machine;
  machine.open = std::move(open);
  machine.transmit = [&logger](bool on) { SwitchVoiceTransmit(logger, on); };
  machine.trace = &trace;
  machine.wake = std::move(wake);
  logger.voice = std::make_shared<VoiceKeyer>(std::move(setting), std::move(machine));
  if (!problem.empty()) logger.voice->Tell(problem);
}

}  // namespace zelmor
