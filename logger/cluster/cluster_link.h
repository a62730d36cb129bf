#pragma once
// The spot nodes: one thread per node keeps a telnet connection, answers
// the node's login prompt with the station's call, reads its lines and
// hands the spots to the main thread; a node that drops the link or never
// asks for the call is tried again, soon at first, then less often. The
// lock guards only what the threads share with the main thread and is never
// held while a node is waited on, so the entry line never waits on the
// network; what waits for the main thread is bounded.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logger/cluster/cluster_setting.h"
#include "logger/core/spot_line.h"

namespace zelmor {

struct ClusterTiming {
  int firstRetryMs = 2000;   // after the first failure
  int maxRetryMs = 60'000;   // the back-off stops here
  int connectMs = 5000;      // for the connection to be made
  int promptMs = 30'000;     // for the node to ask for the call
};

// Spots waiting for the main thread beyond this are dropped, oldest first.
constexpr std::size_t kClusterQueueMax = 2000;
// The main thread is woken for spots at most this often per node: a flood
// is taken in batches, not line by line between the operator's keys.
constexpr int kSpotWakeMs = 200;

// What the threads last learnt, as the main thread reads it.
struct ClusterReport {
  int connected = 0;    // nodes logged in
  int configured = 0;
  std::string problem;  // the last failure, naming the node
  bool operator==(const ClusterReport&) const = default;
};

class ClusterLink {
 public:
  ClusterLink(std::vector<ClusterNode> nodes, std::string call, std::function<void()> changed, ClusterTiming timing);
  ~ClusterLink();
  ClusterLink(const ClusterLink&) = delete;
  ClusterLink& operator=(const ClusterLink&) = delete;

  // `changed` is called from a node's thread (without the lock) after new
  // spots or a change of the report: it must only wake the main thread.
  static std::shared_ptr<ClusterLink> Start(std::vector<ClusterNode> nodes, std::string call,
                                            std::function<void()> changed, ClusterTiming timing = {});

  std::vector<SpotLine> TakeSpots();
  // A number that grows whenever spots or an announcement wait: the main
  // thread looks at it between keys without taking the lock.
  std::uint64_t HandedSerial() const { return handed_.load(); }
  // The last announcement ("To ALL de ...") since the last call, or "".
  std::string TakeAnnouncement();
  ClusterReport Report() const;
  std::uint64_t ReportSerial() const { return serial_.load(); }
  // Sends a line to the first node logged in; false when none is.
  bool Send(const std::string& line);
  // Ends the threads; waits at most about two seconds. Idempotent.
  void Stop();

  // Kept by the main thread alone: what it has shown of the report.
  struct Followed {
    std::uint64_t serial = ~std::uint64_t{0};
    std::uint64_t handed = 0;
    std::int64_t agedMicros = 0;  // when the spots were last aged
    std::string problem;  // the problem last named in a notice
  } followed;

 private:
  struct Node;
  void Run(Node& node);
  void Session(Node& node, int fd);
  void SetState(Node& node, bool loggedIn, const std::string& problem);
  bool Pause(int ms);

  std::string call_;
  std::function<void()> changed_;
  ClusterTiming timing_;
  std::vector<std::unique_ptr<Node>> nodes_;
  int stopFd_ = -1;  // an eventfd the threads poll beside their socket

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  int finished_ = 0;
  std::vector<SpotLine> spots_;
  std::string announcement_;
  ClusterReport report_;
  std::atomic<std::uint64_t> serial_{0};
  std::atomic<std::uint64_t> handed_{0};
};

}  // namespace zelmor
