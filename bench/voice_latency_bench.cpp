// How quickly the voice keyer answers the operator, as the operator feels
// it: the real logger on a pty, a message on a device that keeps time
// (JACK's dummy back-end through ALSA's jack plugin, started here), and the
// keying trace watched while the keys are typed.
//   F1 -> PTT on          (the keying port's line)
//   F1 -> first sample    (handed to the device: PTT on plus the lead-in)
//   Esc -> PTT off        (the transmitter let go)
//   Esc -> silence        (what the device held thrown away)
// Argument (optional): the number of rounds (30).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"
#include "tests/support/trace_file.h"
#include "tests/support/voice_audio.h"
#include "tests/support/wav_file.h"

namespace {

using namespace zelmor;
using namespace zelmor::testing;
using Clock = std::chrono::steady_clock;

// Waits until the trace holds a line past `seen` lines that `matches`; the
// moment it was seen, or nothing after 5 s.
template <typename Match>
std::optional<Clock::time_point> WaitForLine(const std::string& trace, std::size_t seen, Match matches) {
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    const auto events = ReadTrace(trace);
    for (std::size_t i = seen; i < events.size(); ++i)
      if (matches(events[i])) return Clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return std::nullopt;
}

void Report(const char* what, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  std::printf("  %-22s p50 %6.2f ms  p99 %6.2f ms  min %6.2f  max %6.2f  (%zu runs)\n", what, at(0.5), at(0.99), ms.front(),
              ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  if (!JackServer::Installed()) {
    std::puts("voice_latency_bench: jackd is not installed (Debian package jackd2)");
    return 0;
  }
  const std::string dir = MakeTempDir("voice-bench");
  ContestData data = TestStation("SSB");
  data.KeyingPort = 0x3F8 + 4;
  WriteFile(dir + "/TEST.PAR", ContestFileText(data));
  std::filesystem::create_directories(dir + "/VOICE");
  WriteFile(dir + "/VOICE/F1.WAV", WavBytes(PatternSamples(48000 * 10, 2, 1), 48000, 1));
  const AudioHome audio = MakeAudioHome(dir);
  JackServer jack("zelmor-bench-" + std::to_string(::getpid()));
  if (!jack.Start(dir + "/jackd.log")) {
    std::puts("voice_latency_bench: jackd did not start");
    return 1;
  }
  const std::string trace = dir + "/trace.txt";
  PtyProgram::Env env{{"ZELMOR_COM1", "virtual"}, {"ZELMOR_COM2", ""},        {"ZELMOR_LPT1", ""},
                      {"ZELMOR_TRACE", trace},    {"HOME", audio.home},       {"ZELMOR_AUDIO_OUT", "zjack"},
                      {"TERM", "xterm"}};
  for (const auto& e : jack.Env()) env.push_back(e);
  PtyProgram p({BuiltProgram("zelmor"), "test"}, env, dir, true);
  if (!p.ReadUntilShown("STATISTICS", std::chrono::seconds(15))) {
    std::puts("voice_latency_bench: the logger did not start");
    return 1;
  }
  std::vector<double> toPtt, toSample, toRelease, toSilence;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  for (int round = 0; round < rounds; ++round) {
    std::size_t seen = ReadTrace(trace).size();
    const auto f1 = Clock::now();
    p.Send("\x1bOP");
    const auto on = WaitForLine(trace, seen, [](const TraceEvent& e) { return e.line == "PTT" && e.value == 1; });
    const auto play = WaitForLine(trace, seen, [](const TraceEvent& e) { return e.line == "VOICE" && e.text == "PLAY F1"; });
    if (!on || !play) {
      std::puts("voice_latency_bench: F1 did not play");
      break;
    }
    toPtt.push_back(ms(*on - f1));
    toSample.push_back(ms(*play - f1));
    p.Pause(std::chrono::milliseconds(200));
    seen = ReadTrace(trace).size();
    const auto esc = Clock::now();
    p.Send("\x1b");
    const auto off = WaitForLine(trace, seen, [](const TraceEvent& e) { return e.line == "PTT" && e.value == 0; });
    const auto cut = WaitForLine(trace, seen, [](const TraceEvent& e) { return e.line == "VOICE" && e.text == "CUT F1"; });
    if (!off || !cut) {
      std::puts("voice_latency_bench: Esc did not stop the message");
      break;
    }
    toRelease.push_back(ms(*off - esc));
    toSilence.push_back(ms(*cut - esc));
    p.Pause(std::chrono::milliseconds(100));
  }
  std::puts("voice_latency_bench: the real logger on a pty, F1 on JACK's dummy device (lead-in 50 ms)");
  Report("F1 -> PTT on", toPtt);
  Report("F1 -> first sample", toSample);
  Report("Esc -> PTT off", toRelease);
  Report("Esc -> silence", toSilence);
  p.Send("\x1b");
  ::kill(p.pid(), SIGTERM);
  p.Wait(false, std::chrono::seconds(5));
  std::filesystem::remove_all(dir);
  return 0;
}
