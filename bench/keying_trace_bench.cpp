// How punctual the keyer is on the air: the real logger, in an 80x25 tmux
// terminal, sends a 60-character message at 30 WPM on a virtual COM1, and
// every key and PTT edge of its trace file is compared with the ideal grid
// of 5957/1193182 s periods. Goal: p99 under 0.2 ms (1 ms for the
// characters handed to an external keyer).
// Arguments (optional): the number of threads spinning meanwhile (a loaded
// machine), then a user name to run the logger as (a normal user, without
// real-time priority or the idle latency request; "-" for this user), then
// a ZELMOR_KEYER value: the logger keys that external keyer (which must be
// running) and the moments each character was handed over are compared with
// the grid instead, the ticks on which the lines would have started them.
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/grid_errors.h"
#include "logger/core/contest_file.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"
#include "tests/support/trace_file.h"

namespace {

using zelmor::testing::TraceEvent;

// 34 + 26 characters, F1 then F2, letters, digits and word spaces only.
constexpr const char* kFirstHalf = "CQ TEST DL1ABC DL1ABC TEST 5NN 001";
constexpr const char* kSecondHalf = "TU DL1ABC QRZ TEST 73 GL 5";

// 30 WPM, no abbreviations, no sidetone, the rest as the logger starts.
constexpr const char* kSetup =
    "30\r\n0\r\nFALSE\r\nFALSE\r\n700\r\n 1.0000000000E+00\r\n600\r\nFALSE\r\n0\r\nFALSE\r\n";

bool MessageEnded(const std::vector<TraceEvent>& events, std::size_t keyed) {
  std::size_t downs = 0;
  for (const TraceEvent& e : events) downs += e.line == "KEY" && e.value == 1;
  return downs >= keyed && !events.empty() && events.back().line == "PTT" && events.back().value == 0;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace zelmor::testing;
  const unsigned spinnerCount = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
  const std::string user = argc > 2 && std::string(argv[2]) != "-" ? argv[2] : "";
  const std::string keyer = argc > 3 ? argv[3] : "";

  const std::string dir = MakeTempDir("trace-bench");
  ::chmod(dir.c_str(), 0777);  // the user the logger runs as writes here
  zelmor::ContestData data = TestStation("CW");
  data.KeyingPort = 0x3F8 + 4;
  data.CwMessages[0] = kFirstHalf;
  data.CwMessages[1] = kSecondHalf;
  WriteFile(dir + "/TEST.PAR", zelmor::ContestFileText(data));
  WriteFile(dir + "/DEFAULT.SET", kSetup);
  const std::string trace = dir + "/trace.txt";

  std::atomic<bool> spinning{true};
  std::vector<std::thread> spinners;
  for (unsigned i = 0; i < spinnerCount; ++i)
    spinners.emplace_back([&spinning] {
      volatile std::uint64_t work = 0;
      while (spinning.load(std::memory_order_relaxed)) work = work + 1;
    });

  const std::string program = BuiltProgram("zelmor") + " test";
  std::string command = program;
  if (!user.empty()) {
    const passwd* account = ::getpwnam(user.c_str());
    if (!account) {
      std::printf("keying_trace_bench: no user %s\n", user.c_str());
      return 1;
    }
    command = "setpriv --reuid=" + std::to_string(account->pw_uid) + " --regid=" + std::to_string(account->pw_gid) +
              " --clear-groups -- " + program;
  }
  int status = 1;
  {
    TmuxSession s(command, dir, {{"ZELMOR_COM1", "virtual"}, {"ZELMOR_TRACE", trace}, {"ZELMOR_KEYER", keyer}});
    if (!s.WaitForText("STATISTICS", 10000)) {
      std::printf("keying_trace_bench: the logger did not start\n%s\n", s.Dump().c_str());
    } else {
      s.SendKeys({"F1", "F2"});
      // Morse elements of the two halves: enough key-downs to know it ended.
      bool ended = false;
      for (int waited = 0; waited < 60000 && !ended; waited += 100) {
        ended = keyer.empty() ? MessageEnded(ReadTrace(trace), 150) : HandedText(ReadTrace(trace)).size() >= 60;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      s.SendKeys({"M-x"});
      if (s.WaitForText("Are you sure ?")) s.Type("y");
      s.WaitForExit();
      status = ended ? 0 : 1;
      if (!ended) std::printf("keying_trace_bench: the message did not end\n");
    }
  }
  spinning = false;
  for (auto& spinner : spinners) spinner.join();

  std::vector<std::int64_t> times;
  std::size_t downs = 0;
  long long downAt = 0, shortest = 0;  // the shortest key-down is a dot
  for (const TraceEvent& e : ReadTrace(trace)) {
    if (!keyer.empty()) {
      if (e.line == "TEXT") times.push_back(e.micros * 1000);
      continue;
    }
    if (e.line != "KEY" && e.line != "PTT") continue;
    times.push_back(e.micros * 1000);
    if (e.line != "KEY") continue;
    if (e.value == 1) {
      ++downs;
      downAt = e.micros;
    } else if (shortest == 0 || e.micros - downAt < shortest) {
      shortest = e.micros - downAt;
    }
  }
  fs::remove_all(dir);
  if (status != 0 || times.size() < 2) return 1;
  const std::vector<double> errors = zelmor::bench::GridErrors(times);
  if (!keyer.empty())
    std::printf("keying_trace_bench: 60 characters at 30 WPM handed to %s, %zu hand-overs, %u spinning threads, logger run by %s\n",
                keyer.c_str(), times.size(), spinnerCount, user.empty() ? "this user" : user.c_str());
  else
    std::printf("keying_trace_bench: 60 characters at 30 WPM (dot %.1f ms), %zu elements, %zu edges, %u spinning threads, logger run by %s\n",
                static_cast<double>(shortest) / 1000, downs, times.size(), spinnerCount, user.empty() ? "this user" : user.c_str());
  std::printf("  edge error against the grid: p50 %.3f ms  p99 %.3f ms  worst %.3f ms\n",
              zelmor::bench::Percentile(errors, 0.50), zelmor::bench::Percentile(errors, 0.99), errors.back());
  // An external keyer's characters are due within 1 ms of the tick.
  const double goal = keyer.empty() ? 0.2 : 1.0;
  std::printf("  goal (p99 < %.1f ms): %s\n", goal, zelmor::bench::Percentile(errors, 0.99) < goal ? "met" : "NOT met");
  return 0;
}
