#include "logger/voice/voice_messages.h"

#include "logger/core/bands.h"
#include "logger/keyer/lines.h"
#include "logger/keyer/macros.h"
#include "logger/voice/voice_files.h"
#include "logger/voice/voice_keyer.h"

namespace zelmor {
namespace {

// The voice message's key: Insert speaks the exchange as it keys it.
KeyCode MessageKeyOf(const Logger& logger, KeyCode key) {
  if (key == keys::kInsert) return keys::F(logger.flags.CurrentIsDupe ? 9 : 10);
  return key;
}

const std::string& CwTextOf(const Logger& logger, const std::string& name) {
  const int n = std::stoi(name.substr(1));
  return logger.contest.CwMessages[static_cast<std::size_t>(n - 1)];
}

// The figures that speak the entry line's serial, or nothing when one of
// them has no file (named in `notice`).
std::vector<VoicePart> SerialParts(Logger& logger, std::string& notice) {
  std::vector<VoicePart> parts;
  const std::string serial = SerialText(logger.Current().Nr.View());
  for (const std::string& figure : SerialFigureNames(serial)) {
    std::optional<std::string> path = FindVoiceFile(figure);
    if (!path) {
      notice = "VOICE: " + figure + ".WAV missing, serial not spoken";
      return {};
    }
    parts.push_back({figure, *path});
  }
  return parts;
}

void Start(Logger& logger, const std::string& name, const std::string& path, std::string& notice, bool loop) {
  VoiceJob job{name, {{name, path}}, true};
  if (name != "F1" && CwTextOf(logger, name).find("%3") != std::string::npos) {
    std::vector<VoicePart> figures = SerialParts(logger, notice);
    job.parts.insert(job.parts.end(), figures.begin(), figures.end());
  }
  {
    auto lock = LockKeyer(logger);
    Keyer& keyer = *logger.keyer;
    // A CW message that goes out stops, as under any message key.
    if (!keyer.SendBuffer.Empty()) StopKeyingHeld(logger, keyer);
    keyer.CqLoopVoiceDue = false;
    LoggerFlags& flags = logger.flags;
    if (name == "F1") {
      keyer.CqLoopVoice = true;
      if (!loop && flags.CqLoopEnabled) {
        flags.CqLoopPaused = false;
        keyer.CqLoopTimer = 0;
      }
    } else if (flags.CqLoopEnabled) {
      flags.CqLoopPaused = true;
    }
  }
  logger.voice->Play(std::move(job));
}

// The message key's voice file, when the entry line is in SSB.
std::optional<std::string> VoiceFileOfKey(Logger& logger, KeyCode key, std::string& name) {
  if (!logger.voice || logger.table.CurrentMode != kModeSsb) return std::nullopt;
  name = VoiceNameOfKey(MessageKeyOf(logger, key));
  if (name.empty() || name.front() != 'F') return std::nullopt;
  return FindVoiceFile(name);
}

}  // namespace

bool VoiceMessageReady(Logger& logger, KeyCode key) {
  std::string name;
  return VoiceFileOfKey(logger, key, name).has_value();
}

bool PlayVoiceMessage(Logger& logger, KeyCode key, std::string& notice) {
  std::string name;
  const std::optional<std::string> path = VoiceFileOfKey(logger, key, name);
  if (!path) return false;
  (void)logger.Current();
  Start(logger, name, *path, notice, false);
  return true;
}

void StopVoice(Logger& logger) {
  if (logger.voice) logger.voice->Stop();
}

void PlayVoiceLoopIfDue(Logger& logger) {
  if (!logger.voice) return;
  bool looping = false;
  {
    auto lock = LockKeyer(logger);
    Keyer& keyer = *logger.keyer;
    if (!keyer.CqLoopVoiceDue) return;
    keyer.CqLoopVoiceDue = false;
    looping = logger.table.CurrentMode == kModeSsb && logger.flags.CqLoopEnabled && !logger.flags.CqLoopPaused;
  }
  // The folder is read outside the keyer's lock, which the tick waits for.
  const std::optional<std::string> path = looping ? FindVoiceFile("F1") : std::nullopt;
  if (!path) {
    auto lock = LockKeyer(logger);
    logger.keyer->CqLoopVoice = false;
    return;
  }
  std::string notice;
  Start(logger, "F1", *path, notice, true);
}

}  // namespace zelmor
