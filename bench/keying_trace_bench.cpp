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
// the grid instead, the ticks on which the lines would have started them;
// then the number of times the message is sent (more samples for p99).
// Afterwards the keyer's ticker runs alone for as long, at the same priority
// and idle latency request: the floor this machine sets under every figure.
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/grid_errors.h"
#include "bench/ticker_lateness.h"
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

// Characters and Morse elements of one sending of both halves.
constexpr std::size_t kCharacters = 60;
constexpr std::size_t kElements = 150;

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
  const std::size_t rounds = argc > 4 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[4]))) : 1;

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
  const auto stopSpinning = [&] {
    spinning = false;
    for (auto& spinner : spinners) spinner.join();
  };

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
      // Each round once the last has ended, so that nothing queues up.
      bool ended = true;
      for (std::size_t round = 1; round <= rounds && ended; ++round) {
        s.SendKeys({"F1", "F2"});
        ended = false;
        for (int waited = 0; waited < 60000 && !ended; waited += 100) {
          ended = keyer.empty() ? MessageEnded(ReadTrace(trace), kElements * round)
                                : HandedText(ReadTrace(trace)).size() >= kCharacters * round;
          if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }
      s.SendKeys({"M-x"});
      if (s.WaitForText("Are you sure ?")) s.Type("y");
      s.WaitForExit();
      status = ended ? 0 : 1;
      if (!ended) std::printf("keying_trace_bench: the message did not end\n");
    }
  }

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
  if (status != 0 || times.size() < 2) {
    stopSpinning();
    return 1;
  }
  const double seconds = static_cast<double>(times.back() - times.front()) / 1e9;
  // Run by another user, the logger had neither the idle latency request nor
  // polling waits: nor has the floor then (it runs at this program's
  // priority, which it prints).
  const bool privileged = user.empty();
  const zelmor::bench::TickerRun floor = zelmor::bench::RunTickerAlone(std::max(seconds, 10.0), privileged, privileged);
  stopSpinning();

  const std::vector<double> errors = zelmor::bench::GridErrors(times);
  if (!keyer.empty())
    std::printf("keying_trace_bench: %zu x 60 characters at 30 WPM handed to %s in %.0f s, %zu hand-overs, %u spinning threads, logger run by %s\n",
                rounds, keyer.c_str(), seconds, times.size(), spinnerCount, user.empty() ? "this user" : user.c_str());
  else
    std::printf("keying_trace_bench: %zu x 60 characters at 30 WPM (dot %.1f ms) in %.0f s, %zu elements, %zu edges, %u spinning threads, logger run by %s\n",
                rounds, static_cast<double>(shortest) / 1000, seconds, downs, times.size(), spinnerCount,
                user.empty() ? "this user" : user.c_str());
  // An external keyer's characters are due within 1 ms of the tick.
  const double goal = keyer.empty() ? 0.2 : 1.0;
  std::printf("  %s error against the grid: p50 %.3f ms  p99 %.3f ms  worst %.3f ms  later than %.1f ms: %.2f%%\n",
              keyer.empty() ? "edge" : "hand-over", zelmor::bench::Percentile(errors, 0.50),
              zelmor::bench::Percentile(errors, 0.99), errors.back(), goal,
              100 * zelmor::bench::ShareLaterThan(errors, goal));
  if (floor.errors.size() >= 2)
    std::printf("  the ticker alone afterwards (%s), %zu ticks: p50 %.3f ms  p99 %.3f ms  worst %.3f ms  later than %.1f ms: %.2f%%\n",
                floor.policy == SCHED_FIFO ? "real-time" : "ordinary", floor.errors.size(), zelmor::bench::Percentile(floor.errors, 0.50),
                zelmor::bench::Percentile(floor.errors, 0.99), floor.errors.back(), goal,
                100 * zelmor::bench::ShareLaterThan(floor.errors, goal));
  std::printf("  goal (p99 < %.1f ms): %s\n", goal, zelmor::bench::Percentile(errors, 0.99) < goal ? "met" : "NOT met");
  return 0;
}
