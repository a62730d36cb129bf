#include "logger/keyer/cq_loop.h"

#include "lib/console/signals.h"

namespace zelmor {

void CqLoopUserTick(Logger& logger, Keyer& keyer) {
  LoggerFlags& flags = logger.flags;
  if (flags.CqLoopEnabled && !flags.CqLoopPaused) ++keyer.CqLoopTimer;
  if (keyer.VoiceTransmit) {
    // The pause counts from the end of the voice message, as from the end
    // of the CW one.
    keyer.CqLoopTimer = 0;
    return;
  }
  if (keyer.CqLoopTimer > keyer.CqLoopDelay && keyer.SendBuffer.Empty() && !flags.CqLoopPaused) {
    if (keyer.CqLoopVoice) {
      if (!keyer.CqLoopVoiceDue) WakeKeyWait();
      keyer.CqLoopVoiceDue = true;
      keyer.CqLoopTimer = 0;
      return;
    }
    keyer.ElementTicks = 0;
    keyer.ElementIndex = 0;
    keyer.SendBuffer.Assign(logger.contest.CwMessages[0]);
    keyer.SendBuffer.Append(kCqLoopEnd);
    flags.CqLoopPaused = false;
  }
}

bool ToggleCqLoop(Logger& logger, std::int32_t delay) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  LoggerFlags& flags = logger.flags;
  flags.CqLoopEnabled = !flags.CqLoopEnabled;
  keyer.CqLoopDelay = delay;
  keyer.CqLoopTimer = delay - 5;
  if (flags.CqLoopEnabled) flags.CqLoopPaused = false;
  return flags.CqLoopEnabled;
}

}  // namespace zelmor
