// What a flood of spots costs the operator's keystroke: the logger on a real
// pseudo-terminal, a letter typed into CALL and the time until its first
// byte comes back, p50 and p99 over a few hundred keys, three ways in turn:
// without spot nodes, with a node that sends nothing, and with one that
// sends 1,000 spot lines a second (an RBN peak is far below that).
// Arguments: keys per case (default 300), rounds (default 2).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/pty_program.h"
#include "tests/support/spot_node.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace zelmor;
using testing::PtyProgram;
using Clock = std::chrono::steady_clock;

// Keeps a node sending `perSecond` spot lines of Polish stations.
class Flood {
 public:
  Flood(testing::SpotNode& node, int perSecond) {
    thread_ = std::thread([this, &node, perSecond] {
      if (!node.Send("")) return;
      int n = 0;
      while (!stop_) {
        std::string batch;
        for (int i = 0; i < perSecond / 100; ++i, ++n)
          batch += "DX de DL8LAS-#:   " + std::to_string(14000 + n % 60) + ".1  SP" + std::to_string(n % 10) + "A" +
                   std::to_string(n % 500) + "         CW    24 dB  28 WPM  CQ      1234Z\r\n";
        node.Send(batch);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~Flood() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Key to first byte back, in ms, for `keys` letters and backspaces in CALL.
std::vector<double> Keystrokes(const std::string& dir, const PtyProgram::Env& env, int keys) {
  PtyProgram logger({testing::BuiltProgram("zelmor"), "test"}, env, dir, true);
  std::vector<double> ms;
  if (!logger.ReadUntilShown("STATISTICS", std::chrono::seconds(10))) return ms;
  logger.Pause(std::chrono::milliseconds(500));
  for (int i = 0; i < keys; ++i) {
    const std::size_t before = logger.Output().size();
    const auto sent = Clock::now();
    logger.Send(i % 2 == 0 ? "A" : "\x7f");
    if (!logger.ReadUntil([&] { return logger.Output().size() > before; }, std::chrono::seconds(1))) continue;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    logger.Pause(std::chrono::milliseconds(15));
  }
  logger.Send("\x1bx");  // Alt-X
  logger.Pause(std::chrono::milliseconds(200));
  logger.Send("y");
  logger.Wait();
  return ms;
}

double At(const std::vector<double>& sorted, double q) {
  return sorted.empty() ? -1 : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::atoi(argv[1]) : 300;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
  const std::string dir = fs::temp_directory_path() / ("zelmor-spot-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  testing::WriteFile(dir + "/TEST.PAR", ContestFileText(testing::TestStation("CW")));
  const PtyProgram::Env plain = {{"ZELMOR_COM1", "virtual"}, {"TERM", "xterm"}};
  for (int round = 1; round <= rounds; ++round) {
    for (const char* what : {"no spot node", "a quiet node", "1,000 spot lines/s"}) {
      testing::SpotNode node("login: ");
      PtyProgram::Env env = plain;
      if (what[0] != 'n') env.push_back({"ZELMOR_CLUSTER", node.Setting()});
      std::vector<double> ms;
      if (what[0] == '1') {
        Flood flood(node, 1000);
        ms = Keystrokes(dir, env, keys);
      } else {
        ms = Keystrokes(dir, env, keys);
      }
      std::sort(ms.begin(), ms.end());
      std::printf("round %d, %-20s %zu keys: key -> first byte p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", round, what,
                  ms.size(), At(ms, 0.5), At(ms, 0.99), ms.empty() ? -1 : ms.back());
    }
  }
  fs::remove_all(dir);
  return 0;
}
