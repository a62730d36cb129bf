// How long a station takes to hold its whole shared log again after the
// server lost its store: two positions of 5,000 QSOs each share them through
// a real nats-server started here; the server is killed, its store deleted
// and started again empty; the clock runs until both positions have taken
// in all 10,000 QSOs from the new stream (each sends its own again and reads
// the other's). Prints each round.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "logger/core/station_log.h"
#include "logger/core/station_outbox.h"
#include "logger/net/jetstream_log.h"
#include "logger/net/net_link.h"
#include "tests/support/nats_server.h"

namespace {

using namespace zelmor;
using Clock = std::chrono::steady_clock;

// One position: its link, and the messages it took in since the last mark.
struct Position {
  std::shared_ptr<NetLink> link;
  std::size_t taken = 0;
  int readsFromStart = 0;  // marks that set the position back to the start
  void Take() {
    for (const NetDelivery& d : link->TakeDelivered()) {
      if (d.mark && d.sequence == 0) {
        taken = 0;
        ++readsFromStart;
      }
      if (!d.mark) ++taken;
    }
  }
};

Position Start(const std::string& url, const std::string& station, int qsos) {
  StationLog log;
  log.own = station;
  StationOutbox outbox;
  for (int n = 1; n <= qsos; ++n) {
    QsoRecord r = FreshSlot(n);
    r.Date = "161226";
    r.Time = "1405";
    r.Call = "SP" + std::to_string(n % 10) + "A" + std::to_string(n);
    r.Province = "K";
    r.Band = "20 ";
    r.Mode = "CW ";
    r.RstSent = "599";
    r.RstRcvd = "599";
    r.Points = 3;
    QueueOwnQso(outbox, log, static_cast<std::uint32_t>(n), r);
  }
  return Position{NetLink::Start(MakeJetStreamLog({{url}, "RECOVER", station}), NetResume{station},
                                 std::move(outbox), {})};
}

// Until both positions, read from the start at least `reads` times, hold
// `total` messages; seconds, or -1 after 120 s.
double HoldAll(Position& a, Position& b, std::size_t total, int reads, Clock::time_point from) {
  while (Clock::now() - from < std::chrono::seconds(120)) {
    a.Take();
    b.Take();
    if (a.readsFromStart >= reads && b.readsFromStart >= reads && a.taken >= total && b.taken >= total)
      return std::chrono::duration<double>(Clock::now() - from).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int perPosition = argc > 2 ? std::atoi(argv[2]) : 5000;
  if (testing::NatsServerProgram().empty()) {
    std::puts("net_recovery_bench: nats-server is not installed (Debian package nats-server)");
    return 0;
  }
  const std::string store =
      std::filesystem::temp_directory_path() / ("zelmor-recovery-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(store);
  testing::NatsServer server(store, "bench");
  if (!server.Start()) {
    std::puts("net_recovery_bench: nats-server did not start");
    return 1;
  }
  Position a = Start(server.Url(), "A", perPosition), b = Start(server.Url(), "B", perPosition);
  const std::size_t total = 2 * static_cast<std::size_t>(perPosition);
  const double first = HoldAll(a, b, total, 1, Clock::now());
  std::printf("%zu QSOs shared from the start: %.2f s\n", total, first);
  for (int round = 1; round <= rounds; ++round) {
    server.Kill();
    std::filesystem::remove_all(store);
    std::filesystem::create_directories(store);
    const auto lost = Clock::now();
    if (!server.Start()) {
      std::puts("net_recovery_bench: nats-server did not start again");
      return 1;
    }
    const double again = HoldAll(a, b, total, round + 1, lost);
    std::printf("round %d: store lost, both positions hold all %zu QSOs again after %.2f s\n", round, total, again);
  }
  a.link->Stop();
  b.link->Stop();
  server.Kill();
  std::filesystem::remove_all(store);
  return 0;
}
