// The voice keyer in the real logger: messages from the VOICE folder played
// through real ALSA devices of the test's own (the file plugin, to compare
// every byte; JACK's dummy back-end, to keep time) on a virtual COM1 whose
// PTT the trace records, the serial number spoken from the figure files,
// and a message recorded with the VOICE command.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "logger/core/contest_file.h"
#include "tests/support/pty_program.h"
#include "tests/support/stop_case.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"
#include "tests/support/trace_file.h"
#include "tests/support/voice_audio.h"
#include "tests/support/wav_file.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr char kF1[] = "\x1bOP";
constexpr char kEsc[] = "\x1b";

// Samples compared whole; a difference is told by where it starts.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return ::testing::AssertionFailure() << got.size() << " bytes, " << want.size() << " wanted; they differ from byte "
                                       << (diff.first - got.begin());
}

class VoiceE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("voice-e2e");
    ContestData data = TestStation("SSB");
    data.KeyingPort = 0x3F8 + 4;  // COM1's modem-control register: PTT on RTS
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(data));
    fs::create_directories(dir_ + "/voice");  // found whatever its case
    audio_ = MakeAudioHome(dir_);
    trace_ = dir_ + "/trace.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A voice message of `seconds` of 16-bit mono samples at `rate`; its samples.
  std::string Voice(const std::string& file, double seconds, unsigned rate = 48000, unsigned seed = 1) {
    const std::string data = PatternSamples(static_cast<std::size_t>(seconds * rate), 2, seed);
    WriteFile(dir_ + "/voice/" + file, WavBytes(data, rate, 1));
    return data;
  }
  Env LoggerEnv(const std::string& out, Env more = {}) {
    Env env{{"ZELMOR_COM1", "virtual"}, {"ZELMOR_COM2", ""}, {"ZELMOR_LPT1", ""}, {"ZELMOR_TRACE", trace_},
            {"HOME", audio_.home},      {"ZELMOR_AUDIO_OUT", out}, {"ZELMOR_AUDIO_IN", "zin"}};
    env.insert(env.end(), more.begin(), more.end());
    return env;
  }
  std::unique_ptr<TmuxSession> Start(const std::string& out, Env more = {}) {
    auto s = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_, LoggerEnv(out, std::move(more)));
    EXPECT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
    return s;
  }
  // Until the trace holds the voice event (after the end of a message, the
  // PTT let go too).
  bool WaitForTrace(const std::string& voiceEvent, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 5) {
      const auto events = ReadTrace(trace_);
      const long long at = FirstTraced(events, "VOICE", voiceEvent);
      if (at >= 0 && (voiceEvent.rfind("END", 0) != 0 || FirstTraced(events, "PTT", "0", at) >= 0)) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  void Quit(TmuxSession& s) {
    s.SendKeys({"M-x"});
    ASSERT_TRUE(s.WaitForText("Are you sure ?")) << s.Dump();
    s.Type("y");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  // The PTT came on before the first sample by the lead-in, and went off
  // after the message ended.
  void ExpectKeyedAround(const std::string& name, long long leadMicros = 50'000) {
    const auto events = ReadTrace(trace_);
    const long long on = FirstTraced(events, "PTT", "1");
    const long long play = FirstTraced(events, "VOICE", "PLAY " + name);
    const long long end = FirstTraced(events, "VOICE", "END " + name);
    const long long off = FirstTraced(events, "PTT", "0", std::max(end, 0LL));
    ASSERT_GE(on, 0) << ReadFile(trace_);
    ASSERT_GE(play, 0) << ReadFile(trace_);
    ASSERT_GE(end, 0) << ReadFile(trace_);
    EXPECT_GE(play - on, leadMicros) << ReadFile(trace_);
    EXPECT_GT(off, end) << ReadFile(trace_);
    EXPECT_EQ(LastTraced(events, "PTT"), 0) << ReadFile(trace_);
  }

  std::string dir_, trace_;
  AudioHome audio_;
};

TEST_F(VoiceE2e, F1PlaysItsFileBetweenPttOnAndOffAndTheEntryLineStaysInSsb) {
  const std::string cq = Voice("f1.WAV", 0.5);
  auto s = Start("zout");
  ASSERT_TRUE(s->WaitForText("SSB")) << s->Dump();
  s->SendKeys({"F1"});
  ASSERT_TRUE(WaitForTrace("END F1")) << ReadFile(trace_) << s->Dump();
  ExpectKeyedAround("F1");
  EXPECT_TRUE(SameBytes(PlayedSamples(audio_), cq)) << "the samples reach the device unchanged";
  const std::string entryLine = s->Screen()[9];
  EXPECT_NE(entryLine.find("SSB"), std::string::npos) << "the entry line went over to CW\n" << s->Dump();
  EXPECT_EQ(entryLine.find("CW"), std::string::npos) << s->Dump();
  Quit(*s);
}

TEST_F(VoiceE2e, F2PlaysItsFileThenSpeaksTheSerialFromTheFigureFiles) {
  const std::string exchange = Voice("F2.WAV", 0.3, 48000, 2);
  // The figures at another rate: the device is opened afresh for them.
  const std::string zero = Voice("0.wav", 0.2, 8000, 3);
  const std::string one = Voice("1.WAV", 0.2, 8000, 4);
  auto s = Start("zout");
  s->SendKeys({"F2"});
  ASSERT_TRUE(WaitForTrace("END F2")) << ReadFile(trace_) << s->Dump();
  ExpectKeyedAround("F2");
  EXPECT_TRUE(SameBytes(PlayedSamples(audio_), exchange + zero + zero + one)) << "F2, then 0, 0, 1 for QSO 1";
  Quit(*s);
}

TEST_F(VoiceE2e, AMissingFigureFileIsNamedAndTheMessagePlaysAlone) {
  const std::string exchange = Voice("F2.WAV", 0.3, 48000, 2);
  Voice("1.WAV", 0.2, 8000, 4);
  auto s = Start("zout");
  s->SendKeys({"F2"});
  EXPECT_TRUE(s->WaitForText("0.WAV missing, serial not spoken")) << s->Dump();
  ASSERT_TRUE(WaitForTrace("END F2")) << ReadFile(trace_);
  EXPECT_TRUE(SameBytes(PlayedSamples(audio_), exchange));
  Quit(*s);
}

// A device that cannot be opened: the notice names it and ALSA's reason,
// nothing is transmitted, and the logger logs on.
TEST_F(VoiceE2e, ADeviceThatCannotBeOpenedIsNamedAndNothingIsTransmitted) {
  Voice("F1.WAV", 0.5);
  auto s = Start("nosuchdevice");
  s->SendKeys({"F1"});
  EXPECT_TRUE(s->WaitForRow(20, "ZELMOR_AUDIO_OUT nosuchdevice: ")) << s->Dump();
  ASSERT_TRUE(WaitForTrace("FAILED F1")) << ReadFile(trace_);
  EXPECT_EQ(FirstTraced(ReadTrace(trace_), "PTT", "1"), -1) << ReadFile(trace_);
  s->Type("SP9ABC");
  s->SendKeys({"Enter", "Enter", "Enter"});
  s->Type("K");
  s->SendKeys({"Enter"});
  EXPECT_TRUE(s->WaitForRow(10, "SP9ABC")) << s->Dump();
  Quit(*s);
}

TEST_F(VoiceE2e, TheVoiceCommandRecordsAMessageThatItsKeyThenPlays) {
  const std::string spoken = PatternSamples(24000, 2, 9);  // half a second at 48 kHz
  WriteFile(audio_.in, spoken);
  Voice("F3.WAV", 0.1, 48000, 5);  // the old message, replaced
  auto s = Start("zout");
  s->Type("VOICE");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("F-key or figure")) << s->Dump();
  s->SendKeys({"F3"});
  ASSERT_TRUE(s->WaitForText("Recording F3")) << s->Dump();
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("F3 recorded", 10000)) << s->Dump();
  const WavContent wav = ParseWav(ReadFile(dir_ + "/voice/F3.WAV"));
  EXPECT_EQ(wav.format, 1u);
  EXPECT_EQ(wav.channels, 1u);
  EXPECT_EQ(wav.rate, 48000u);
  EXPECT_EQ(wav.bits, 16u);
  ASSERT_GE(wav.data.size(), spoken.size());
  EXPECT_TRUE(SameBytes(wav.data.substr(0, spoken.size()), spoken)) << "the capture device's samples, byte for byte";
  // Nothing left of the write beside it.
  for (const auto& e : fs::directory_iterator(dir_ + "/voice"))
    EXPECT_TRUE(e.path().filename().string()[0] != '.') << e.path();
  s->SendKeys({"Escape"});
  s->SendKeys({"F3"});
  ASSERT_TRUE(WaitForTrace("END F3", 15000)) << ReadFile(trace_);
  EXPECT_TRUE(SameBytes(PlayedSamples(audio_), wav.data));
  Quit(*s);
}

TEST_F(VoiceE2e, EscapeInTheMiddleOfAMessageThrowsItAwayOnADeviceThatKeepsTime) {
  if (!JackServer::Installed()) GTEST_SKIP() << "jackd not installed (Debian package jackd2)";
  JackServer jack("zelmor-voice-" + std::to_string(::getpid()));
  ASSERT_TRUE(jack.Start(dir_ + "/jackd.log")) << ReadFile(dir_ + "/jackd.log");
  Voice("F1.WAV", 10.0);
  auto s = Start("zjack", jack.Env());
  s->SendKeys({"F1"});
  ASSERT_TRUE(WaitForTrace("PLAY F1")) << ReadFile(trace_) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(5, "PLAY F1")) << "the panel shows the message on the air\n" << s->Dump();
  std::this_thread::sleep_for(500ms);
  s->SendKeys({"Escape"});
  ASSERT_TRUE(WaitForTrace("CUT F1")) << ReadFile(trace_);
  const auto events = ReadTrace(trace_);
  const long long play = FirstTraced(events, "VOICE", "PLAY F1");
  const long long off = FirstTraced(events, "PTT", "0", play);
  const long long cut = FirstTraced(events, "VOICE", "CUT F1");
  ASSERT_GE(off, 0) << ReadFile(trace_);
  EXPECT_LT(off - play, 5'000'000) << "cut in the middle, not at the end";
  // Silenced (the device's samples thrown away) soon after the PTT let go.
  EXPECT_LE(cut - off, 20'000) << ReadFile(trace_);
  EXPECT_EQ(LastTraced(events, "PTT"), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(s->Screen()[4].find("PLAY"), std::string::npos) << "the panel still shows it\n" << s->Dump();
  Quit(*s);
}

// Every way out mid-message leaves the transmitter released: a polite kill
// ends the run, a stop cuts the message (it does not go on afterwards).
struct WayOut {
  const char* name;
  int sig;
  bool ends;
  bool stops = false;  // SIGSTOP: the process stops for real, and SIGCONT lets it go on
};
void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class VoiceWayOut : public VoiceE2e, public ::testing::WithParamInterface<WayOut> {};

TEST_P(VoiceWayOut, LeavesNothingKeyed) {
  if (!JackServer::Installed()) GTEST_SKIP() << "jackd not installed (Debian package jackd2)";
  JackServer jack("zelmor-way-" + std::to_string(::getpid()) + GetParam().name);
  ASSERT_TRUE(jack.Start(dir_ + "/jackd.log")) << ReadFile(dir_ + "/jackd.log");
  Voice("F1.WAV", 10.0);
  Env env = LoggerEnv("zjack", jack.Env());
  env.push_back({"TERM", "xterm"});
  PtyProgram p({BuiltProgram("zelmor"), "test"}, env, dir_, true);
  ASSERT_TRUE(p.ReadUntilShown("STATISTICS", 15s)) << p.Output();
  p.Send(kF1);
  ASSERT_TRUE(p.ReadUntil([&] { return FirstTraced(ReadTrace(trace_), "VOICE", "PLAY F1") >= 0; }, 10s))
      << ReadFile(trace_);
  p.Pause(300ms);
  ASSERT_EQ(::kill(p.pid(), GetParam().sig), 0);
  if (GetParam().stops) {
    const auto stopped = p.Wait(true, 3s);
    ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << "the program did not stop";
    ASSERT_EQ(::kill(p.pid(), SIGCONT), 0);
  }
  if (GetParam().ends) {
    const auto status = p.Wait(false, 5s);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
  } else {
    // The pty's program leads its own session: SIGTSTP cannot stop it, and
    // it goes on at once; SIGSTOP stops it until SIGCONT. Either way the
    // message is cut.
    ASSERT_TRUE(p.ReadUntil([&] { return FirstTraced(ReadTrace(trace_), "VOICE", "CUT F1") >= 0; }, 5s))
        << ReadFile(trace_);
    p.Pause(500ms);
  }
  const auto events = ReadTrace(trace_);
  EXPECT_EQ(LastTraced(events, "PTT"), 0) << ReadFile(trace_);
  if (!GetParam().ends) {
    EXPECT_EQ(FirstTraced(events, "VOICE", "END F1"), -1) << "the message went on after the stop";
    p.Send(kEsc);
    ASSERT_EQ(::kill(p.pid(), SIGTERM), 0);
    EXPECT_TRUE(p.Wait(false, 5s).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, VoiceWayOut,
                         ::testing::Values(WayOut{"SIGTERM", SIGTERM, true}, WayOut{"SIGHUP", SIGHUP, true},
                                           WayOut{"SIGTSTP", SIGTSTP, false}, WayOut{"SIGSTOP", SIGSTOP, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmor::testing
