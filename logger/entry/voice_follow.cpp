#include "logger/entry/voice_follow.h"

#include "logger/screens/settings_panel.h"
#include "logger/voice/voice_keyer.h"
#include "logger/voice/voice_messages.h"

namespace zelmor {
namespace {

// In the settings panel, right of the tone: free there.
constexpr int kStateCol = 54, kStateRow = 5;
constexpr std::size_t kStateWidth = 8;
constexpr std::uint8_t kPanelAttr = 0x4F;    // the panel's white on red
constexpr std::uint8_t kOnAirAttr = 0xCF;    // blinking, as SSB TRANSMIT
// The notice box, left of the statistics column.
constexpr int kNoticeRow = 20;
constexpr std::size_t kNoticeRoom = 46;

// "PLAY F10" while a message plays, "REC" while one is recorded.
void WriteState(Logger& logger, const VoiceReport& r) {
  std::string text = r.recording ? "REC" : r.playing.empty() ? "" : "PLAY " + r.playing;
  text.resize(kStateWidth, ' ');
  Screen& s = logger.screen();
  const WindowState entry = s.SaveState();
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  s.WriteAttr(kStateCol, kStateRow, text, r.recording || !r.playing.empty() ? kOnAirAttr : kPanelAttr);
  s.RestoreState(entry);
}

}  // namespace

void ShowVoiceNotice(Logger& logger, std::string_view text) {
  if (!text.empty()) ShowNoticeAsWritten(logger, kNoticeRow, text.substr(0, kNoticeRoom));
}

bool TakeOverVoice(Logger& logger) {
  if (!logger.voice) return false;
  PlayVoiceLoopIfDue(logger);
  VoiceKeyer& voice = *logger.voice;
  VoiceKeyer::Followed& f = voice.followed;
  const std::uint64_t serial = voice.ReportSerial();
  if (serial == f.serial) return false;
  f.serial = serial;
  const VoiceReport r = voice.Report();
  bool drew = false;
  if (r.playing != f.playing || r.recording != f.recording) {
    f.playing = r.playing;
    f.recording = r.recording;
    WriteState(logger, r);
    drew = true;
  }
  if (r.problems != f.problems) {
    f.problems = r.problems;
    ShowVoiceNotice(logger, r.problem);
    drew = true;
  }
  return drew;
}

}  // namespace zelmor
