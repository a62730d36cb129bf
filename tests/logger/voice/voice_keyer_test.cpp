// The voice keyer on recording sound devices and the recording keyer's
// lines: which keys play what, the serial spoken, the stops, the recording.
#include "logger/voice/voice_keyer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "logger/entry/key_table.h"
#include "logger/keyer/cq_loop.h"
#include "logger/keyer/macros.h"
#include "logger/voice/voice_files.h"
#include "logger/voice/voice_messages.h"
#include "logger/voice/voice_setting.h"
#include "tests/logger/keyer/keyer_fixture.h"
#include "tests/logger/voice/recording_audio.h"
#include "tests/support/wav_file.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

using namespace std::chrono_literals;

class VoiceTest : public KeyerTest {
 protected:
  // The voice keyer goes before the sound devices it records into.
  ~VoiceTest() override { logger_.voice.reset(); }
  void StartVoice(VoiceSetting setting = {"default", "default", 0, 0}) {
    VoiceMachine m;
    m.open = RecordingOpener(audio_);
    m.transmit = [this](bool on) { SwitchVoiceTransmit(logger_, on); };
    logger_.voice = std::make_shared<VoiceKeyer>(std::move(setting), std::move(m));
  }
  // A message of `frames` 16-bit mono frames at 48 kHz; its samples.
  std::string Voice(const std::string& name, std::size_t frames, unsigned seed) {
    std::filesystem::create_directories("VOICE");
    const std::string data = PatternSamples(frames, 2, seed);
    PutFile("VOICE/" + name + ".WAV", WavBytes(data, 48000, 1));
    return data;
  }
  void WaitIdle() {
    for (int i = 0; i < 1000 && logger_.voice->Busy(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(logger_.voice->Busy());
  }
  bool PttOn() { return !rec_.ptt.empty() && rec_.ptt.back().on; }

  ScopedWorkDir dir_;
  AudioRecord audio_;
};

// In SSB a key with a recording plays it and the entry line stays in SSB;
// without one, or in CW, the key keys its CW message as ever.
TEST_F(VoiceTest, WhichKeysPlayWhat) {
  const struct {
    const char* what;
    int mode;
    KeyCode key;
    const char* files;  // recordings present, by name
    const char* played;  // "" when the key went out in CW
    int modeAfter;
  } cases[] = {
      {"F1 recorded, SSB", kModeSsb, keys::F(1), "F1", "F1", kModeSsb},
      {"F1 recorded, CW", kModeCw, keys::F(1), "F1", "", kModeCw},
      {"F1 not recorded, SSB", kModeSsb, keys::F(1), "F3", "", kModeCw},
      {"F2 with its figures", kModeSsb, keys::F(2), "F2 0 1", "F2 0 0 1", kModeSsb},
      {"Insert speaks F10", kModeSsb, keys::kInsert, "F10 0 1", "F10 0 0 1", kModeSsb},
      {"F12 recorded", kModeSsb, keys::F(12), "F12", "F12", kModeSsb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("VOICE");
    std::map<std::string, std::string> samples;
    std::istringstream names(c.files);
    unsigned seed = 1;
    for (std::string name; names >> name;) samples[name] = Voice(name, 960, seed++);
    audio_.openings.clear();
    StopKeying(logger_);
    logger_.table.CurrentMode = c.mode;
    logger_.Current().Mode = kModeTexts[static_cast<std::size_t>(c.mode)];
    logger_.Current().Nr = "   1";
    StartVoice();
    RunEntryKey(logger_, EditorKind::kCall, c.key);
    WaitIdle();
    std::string expected;
    std::istringstream played(c.played);
    for (std::string name; played >> name;) expected += samples[name];
    EXPECT_EQ(audio_.Played(), expected);
    EXPECT_EQ(Buffer().empty(), !expected.empty()) << Buffer();
    EXPECT_EQ(logger_.table.CurrentMode, c.modeAfter);
    EXPECT_FALSE(PttOn());
  }
}

TEST(SpokenSerial, HasAtLeastThreeFigures) {
  const struct {
    const char* nr;
    std::vector<std::string> figures;
  } cases[] = {{"   1", {"0", "0", "1"}}, {"  99", {"0", "9", "9"}}, {"1000", {"1", "0", "0", "0"}}};
  for (const auto& c : cases) EXPECT_EQ(SerialFigureNames(SerialText(c.nr)), c.figures) << c.nr;
}

TEST_F(VoiceTest, AMissingFigureIsNamedAndTheMessagePlaysAlone) {
  const std::string exchange = Voice("F2", 960, 1);
  Voice("1", 480, 2);
  logger_.table.CurrentMode = kModeSsb;
  logger_.Current().Nr = "  10";
  StartVoice();
  std::string notice;
  ASSERT_TRUE(PlayVoiceMessage(logger_, keys::F(2), notice));
  WaitIdle();
  EXPECT_EQ(notice, "VOICE: 0.WAV missing, serial not spoken");
  EXPECT_EQ(audio_.Played(), exchange);
}

// Esc lets the PTT go before Stop returns; the thread then throws away
// what the device holds, and the message does not go on.
TEST_F(VoiceTest, StopReleasesThePttAtOnceAndCutsTheMessage) {
  const std::string cq = Voice("F1", 48000 * 2, 1);
  audio_.paced = true;
  logger_.table.CurrentMode = kModeSsb;
  StartVoice({"default", "default", 20, 20});
  std::string notice;
  ASSERT_TRUE(PlayVoiceMessage(logger_, keys::F(1), notice));
  for (int i = 0; i < 400 && audio_.Played().size() < 9600; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(PttOn());
  EXPECT_TRUE(keyer().VoiceTransmit);
  StopVoice(logger_);
  EXPECT_FALSE(PttOn());
  EXPECT_FALSE(keyer().VoiceTransmit);
  WaitIdle();
  EXPECT_LT(audio_.Played().size(), cq.size() / 2);
  EXPECT_TRUE(audio_.openings.back().dropped);
  EXPECT_FALSE(PttOn());
  ASSERT_EQ(rec_.ptt.size(), 2u) << "on once, off once";
}

// The F1 loop in SSB repeats F1's voice message, its pause counted from
// the end of the message, until Esc holds it.
TEST_F(VoiceTest, TheF1LoopRepeatsTheVoiceMessage) {
  const std::string cq = Voice("F1", 960, 1);
  logger_.table.CurrentMode = kModeSsb;
  StartVoice();
  ASSERT_TRUE(ToggleCqLoop(logger_, 3));
  std::string notice;
  ASSERT_TRUE(PlayVoiceMessage(logger_, keys::F(1), notice));
  WaitIdle();
  EXPECT_EQ(audio_.Played(), cq);
  for (int tick = 0; tick < 3; ++tick) {
    UserTick(logger_);
    PlayVoiceLoopIfDue(logger_);
  }
  WaitIdle();
  EXPECT_EQ(audio_.Played(), cq) << "not before its pause";
  UserTick(logger_);
  PlayVoiceLoopIfDue(logger_);
  WaitIdle();
  EXPECT_EQ(audio_.Played(), cq + cq);
  EXPECT_TRUE(Buffer().empty()) << "no CW CQ in SSB";
  RunEntryKey(logger_, EditorKind::kCall, keys::kEsc);
  for (int tick = 0; tick < 20; ++tick) {
    UserTick(logger_);
    PlayVoiceLoopIfDue(logger_);
  }
  WaitIdle();
  EXPECT_EQ(audio_.Played(), cq + cq) << "Esc holds the loop";
  EXPECT_FALSE(PttOn());
}

// A device that cannot be opened transmits nothing and says why.
TEST_F(VoiceTest, ADeviceThatCannotBeOpenedKeysNothing) {
  Voice("F1", 960, 1);
  audio_.refuse = "No such file or directory";
  logger_.table.CurrentMode = kModeSsb;
  StartVoice();
  std::string notice;
  ASSERT_TRUE(PlayVoiceMessage(logger_, keys::F(1), notice));
  WaitIdle();
  EXPECT_TRUE(rec_.ptt.empty());
  EXPECT_EQ(logger_.voice->Report().problem, "ZELMOR_AUDIO_OUT default: No such file or directory");
  // Pressed again, the key gets its notice again.
  const std::uint64_t told = logger_.voice->Report().problems;
  ASSERT_TRUE(PlayVoiceMessage(logger_, keys::F(1), notice));
  WaitIdle();
  EXPECT_EQ(logger_.voice->Report().problems, told + 1);
  EXPECT_TRUE(rec_.ptt.empty());
}

// A recording is written whole as a 16-bit WAV file and read back as it was
// captured; the old message stays until the new one is complete.
TEST_F(VoiceTest, ARecordingIsKeptAsCaptured) {
  audio_.capture = PatternSamples(4800, 2, 7);
  StartVoice();
  logger_.voice->StartRecording();
  for (int i = 0; i < 400 && !logger_.voice->Report().recording; ++i) std::this_thread::sleep_for(5ms);
  std::this_thread::sleep_for(20ms);
  std::optional<VoiceClip> clip = logger_.voice->FinishRecording();
  ASSERT_TRUE(clip.has_value());
  ASSERT_GE(clip->bytes.size(), audio_.capture.size());
  EXPECT_EQ(std::string(clip->bytes.begin(), clip->bytes.begin() + static_cast<long>(audio_.capture.size())), audio_.capture);
  std::string why;
  const std::optional<std::string> path = VoiceFileForRecording("F3", why);
  ASSERT_TRUE(path) << why;
  ASSERT_EQ(WriteVoiceClip(*path, *clip, why), 0) << why;
  const WavContent wav = ParseWav(GetFile(*path));
  EXPECT_EQ(wav.rate, 48000u);
  EXPECT_EQ(wav.bits, 16u);
  EXPECT_EQ(wav.data, std::string(clip->bytes.begin(), clip->bytes.end()));
  EXPECT_EQ(FindVoiceFile("f3"), path);
}

// The samples are kept in the file's own coding, whatever it is.
TEST(VoiceClip, KeepsTheStoredSamples) {
  ScopedWorkDir dir;
  const struct {
    unsigned bits, channels, rate;
    PcmEncoding encoding;
  } cases[] = {{8, 1, 8000, PcmEncoding::kU8}, {16, 2, 44100, PcmEncoding::kS16Le}, {24, 1, 48000, PcmEncoding::kS24Le3}};
  for (const auto& c : cases) {
    const std::string data = PatternSamples(1000, c.bits / 8 * c.channels, c.bits);
    PutFile("m.wav", WavBytes(data, c.rate, c.channels, c.bits));
    std::string why;
    const std::optional<VoiceClip> clip = ReadVoiceClip("m.wav", why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->format, (PcmFormat{c.encoding, c.rate, c.channels})) << c.bits;
    EXPECT_EQ(std::string(clip->bytes.begin(), clip->bytes.end()), data) << c.bits;
    EXPECT_DOUBLE_EQ(VoiceClipSeconds("m.wav", why).value_or(-1), 1000.0 / c.rate) << "from the header alone";
  }
  PutFile("bad.wav", "RIFF....WAVEjunk");
  std::string why;
  EXPECT_FALSE(ReadVoiceClip("bad.wav", why));
  EXPECT_FALSE(why.empty());
}

TEST(VoiceSetting, ReadsTheDevicesAndThePttTimes) {
  const struct {
    const char* ptt;
    int lead, tail;
    bool refused;
  } cases[] = {{nullptr, 50, 50, false}, {"100", 100, 50, false}, {"0,200", 0, 200, false},
               {"abc", 50, 50, true},    {"2000", 50, 50, true},  {"10,", 50, 50, true}};
  for (const auto& c : cases) {
    std::string problem;
    const VoiceSetting s = ParseVoiceSetting("hw:1", nullptr, c.ptt, problem);
    EXPECT_EQ(s.out, "hw:1");
    EXPECT_EQ(s.in, "default");
    EXPECT_EQ(s.leadMs, c.lead) << (c.ptt ? c.ptt : "unset");
    EXPECT_EQ(s.tailMs, c.tail) << (c.ptt ? c.ptt : "unset");
    EXPECT_EQ(!problem.empty(), c.refused) << problem;
  }
}

}  // namespace
}  // namespace zelmor::testing
