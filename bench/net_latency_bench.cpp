// How long a QSO committed at one position takes to reach another through a
// real nats-server started here: position A's net thread sends, position B's
// delivers. Prints the spread of several rounds.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logger/core/station_log.h"
#include "logger/net/jetstream_log.h"
#include "logger/net/net_link.h"
#include "tests/support/nats_server.h"

namespace {

using namespace zelmor;
using Clock = std::chrono::steady_clock;

// A wake flag set by B's delivery callback. The flag stays set until Wait clears it, so a Wake
// that comes before Wait is not lost, and each Wait needs a new Wake.
struct Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  bool woken = false;
  void Wake() {
    {
      std::lock_guard lock(mutex);
      woken = true;
    }
    cv.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    // The predicate ignores spurious wakeups. The 2 s bound matches the per-QSO deadline in main,
    // so a missed wake costs at most one timeout instead of a hang.
    cv.wait_for(lock, std::chrono::seconds(2), [this] { return woken; });
    woken = false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The defaults are 3 rounds of 200 QSOs; std::atoi gives 0 for a non-numeric argument.
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int perRound = argc > 2 ? std::atoi(argv[2]) : 200;
  if (testing::NatsServerProgram().empty()) {
    std::puts("net_latency_bench: nats-server is not installed (Debian package nats-server)");
    return 0;
  }
  const std::string store = std::filesystem::temp_directory_path() / ("zelmor-net-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(store);
  testing::NatsServer server(store, "bench");
  if (!server.Start()) {
    std::puts("net_latency_bench: nats-server did not start");
    return 1;
  }
  StationLog logA;
  logA.own = "A";
  Waiter atB;
  auto a = NetLink::Start(MakeJetStreamLog({{server.Url()}, "BENCH", "A"}), NetResume{"A"}, {}, [] {});
  auto b = NetLink::Start(MakeJetStreamLog({{server.Url()}, "BENCH", "B"}), NetResume{"B"}, {}, [&atB] { atB.Wake(); });
  // Polls every 10 ms for up to 500 tries, about 5 s, until both links report connected. If they
  // don't connect, the rounds start anyway.
  for (int i = 0; i < 500 && !(a->Report().connected && b->Report().connected); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Numbers run on across rounds, so every QSO sent carries a number no earlier one had, and B can
  // tell it apart from late deliveries.
  std::uint32_t nr = 0;
  for (int round = 1; round <= rounds; ++round) {
    std::vector<double> ms;
    for (int i = 0; i < perRound; ++i) {
      QsoRecord r = FreshSlot(static_cast<int>(++nr));
      r.Date = "161226";
      r.Time = "1405";
      r.Call = "SP9ABC";
      r.Province = "K";
      r.Band = "20 ";
      r.Mode = "CW ";
      r.Points = 3;
      const auto sent = Clock::now();
      // The clock starts before Queue, so each figure covers A's queueing, the server and B's
      // delivery.
      a->Queue(nr, r, logA);
      bool arrived = false;
      // Drains every delivery B holds and discards those that decode to another number. A QSO that
      // never arrives is still recorded, at about its 2 s deadline.
      while (!arrived && Clock::now() - sent < std::chrono::seconds(2)) {
        for (const NetDelivery& d : b->TakeDelivered())
          if (const auto q = DecodeStationQso(d.message); q && q->nr == nr) arrived = true;
        if (!arrived) atB.Wait();
      }
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // an operator's pace, not a flood
    }
    std::sort(ms.begin(), ms.end());
    // Takes the sample at index floor(q × size), clamped to the last one. With 200 samples, p50 is
    // ms[100] and p99 is ms[198].
    const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    std::printf("round %d: %d QSOs A -> B  p50 %.2f ms  p99 %.2f ms  max %.2f ms\n", round, perRound, at(0.5),
                at(0.99), ms.back());
  }
  // Both links stop before the server is killed.
  a->Stop();
  b->Stop();
  server.Kill();
  std::filesystem::remove_all(store);
  return 0;
}
