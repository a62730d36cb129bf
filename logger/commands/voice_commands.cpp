#include "logger/commands/voice_commands.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "logger/voice/voice_clip.h"
#include "logger/voice/voice_files.h"
#include "logger/voice/voice_keyer.h"

namespace zelmor {
namespace {

constexpr int kX1 = 12, kY1 = 5, kX2 = 68, kY2 = 20;
constexpr int kListRows = 11;  // F1..F10, F12 left; the figures right
constexpr int kStatusRow = 13;

std::string LengthText(const std::string& name) {
  const std::optional<std::string> path = FindVoiceFile(name);
  if (!path) return "-";
  std::string why;
  const std::optional<double> seconds = VoiceClipSeconds(*path, why);
  if (!seconds) return "?";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f s", *seconds);
  return text;
}

void DrawList(Screen& s) {
  const std::vector<std::string>& names = VoiceMessageNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool left = static_cast<int>(i) < kListRows;
    const int col = left ? 3 : 30;
    const int row = 1 + (left ? static_cast<int>(i) : static_cast<int>(i) - kListRows);
    std::string line = names[i] + (left ? "" : " ");
    line.resize(5, ' ');
    line += LengthText(names[i]);
    line.resize(20, ' ');
    s.GotoXY(col, row);
    s.Write(line);
  }
}

void Say(Screen& s, const std::string& text) {
  std::string line = text.substr(0, static_cast<std::size_t>(kX2 - kX1 - 3));
  line.resize(static_cast<std::size_t>(kX2 - kX1 - 3), ' ');
  s.GotoXY(2, kStatusRow);
  s.Write(line);
}

// Waits up to a second for the thread to start recording or to fail;
// the reason when it failed.
std::string WaitForRecording(VoiceKeyer& voice, std::uint64_t serialBefore, std::uint64_t problemsBefore) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    if (voice.ReportSerial() != serialBefore) {
      const VoiceReport r = voice.Report();
      if (r.recording) return "";
      if (r.problems != problemsBefore) return r.problem;
    }
    if (!voice.Busy()) {
      const VoiceReport r = voice.Report();
      return r.problems != problemsBefore ? r.problem : "";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return "";
}

// Records `name` until Enter or Esc; the line to show after.
std::string Record(Logger& logger, VoiceKeyer& voice, const std::string& name) {
  Screen& s = logger.screen();
  std::string why;
  const std::optional<std::string> path = VoiceFileForRecording(name, why);
  if (!path) return "Cannot record " + name + ": " + why;
  const std::uint64_t serial = voice.ReportSerial();
  const std::uint64_t problemsBefore = voice.Report().problems;
  voice.StartRecording();
  if (std::string failed = WaitForRecording(voice, serial, problemsBefore); !failed.empty()) {
    voice.Stop();
    return failed;
  }
  Say(s, "Recording " + name + " - Enter keeps it, Esc throws it away");
  for (;;) {
    const KeyCode key = ReadKeyCode(logger.console);
    if (key == keys::kEsc) {
      voice.Stop();
      return name + " not recorded: the old message stays";
    }
    if (key == keys::kEnter) break;
  }
  const std::optional<VoiceClip> clip = voice.FinishRecording();
  if (!clip || clip->bytes.empty()) {
    const VoiceReport r = voice.Report();
    return r.problems != problemsBefore ? "Nothing recorded: " + r.problem : "Nothing recorded";
  }
  if (const int err = WriteVoiceClip(*path, *clip, why); err != 0) return *path + " not written: " + why;
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%.1f", clip->Seconds());
  return name + " recorded, " + seconds + " s - press " + name + " again to hear it";
}

void PlayBack(VoiceKeyer& voice, const std::string& name) {
  if (const std::optional<std::string> path = FindVoiceFile(name)) voice.Play(VoiceJob{name, {{name, *path}}, false});
}

}  // namespace

void VoicePopup(Logger& logger) {
  if (!logger.voice) return;
  VoiceKeyer& voice = *logger.voice;
  voice.Stop();
  Screen& s = logger.screen();
  OpenPopup(s, logger.popups, kX1, kY1, kX2, kY2, " VOICE ", 0x4E, 0x4F);
  s.ClrScr();
  DrawList(s);
  Say(s, "F-key or figure: record   again: hear it   Esc: leave");
  std::string selected;
  for (;;) {
    const KeyCode key = ReadKeyCode(logger.console);
    if (key == keys::kEsc) break;
    const std::string name = VoiceNameOfKey(key);
    if (name.empty()) continue;
    voice.Stop();
    if (name == selected && FindVoiceFile(name)) {
      PlayBack(voice, name);
      Say(s, "Playing " + name + " - no transmitter");
      continue;
    }
    selected = name;
    const std::string said = Record(logger, voice, name);
    DrawList(s);
    Say(s, said);
  }
  voice.Stop();
  ClosePopup(s, logger.popups);
}

}  // namespace zelmor
