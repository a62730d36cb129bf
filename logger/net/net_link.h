#pragma once
// The net thread: keeps the connection to the station's shared log, sends
// this position's QSOs until the server has stored them (again after every
// reconnection), and collects what the shared log delivers for the main
// thread. Its lock guards only what it shares with the main thread and is
// never held while the server is asked, so the entry line never waits on
// the network.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logger/core/station_log.h"
#include "logger/core/station_outbox.h"
#include "logger/net/shared_log.h"

namespace zelmor {

struct NetTiming {
  int retryMs = 1000;      // between two attempts to reach a server
  int checkMs = 200;       // how often an idle connection is looked at
  int identifyMs = 5000;   // how often the server is asked which shared log it holds
};

// Who the position is and where it left the shared log: the last message
// it took in and when the shared log it came from was made (0: not known).
struct NetResume {
  std::string station;
  std::uint64_t afterSequence = 0;
  std::int64_t streamCreated = 0;
};

// Spot lines waiting either way beyond this are dropped, oldest first.
constexpr std::size_t kSpotQueueMax = 500;

// A clock further than this from the server's is shown.
constexpr int kClockSkewLimitSeconds = 60;

// What the net thread last learnt, as the main thread reads it.
struct NetReport {
  bool connected = false;
  std::string problem;  // why the shared log cannot be reached
  int unsent = 0;       // QSOs not yet stored by the server
  // How far the server's clock is ahead of this one (behind: negative),
  // when by more than kClockSkewLimitSeconds; else 0.
  int clockSkewSeconds = 0;
  bool operator==(const NetReport&) const = default;
};

// A message of the shared log, or (`mark`) the start of reading a shared
// log: the one made at `streamCreated`, read on after `sequence`. A message
// the position must not take in (sent on another position's subject) comes
// with an empty `message`.
struct NetDelivery {
  std::uint64_t sequence = 0;
  std::string message;
  bool mark = false;
  std::int64_t streamCreated = 0;
};

class NetLink {
 public:
  // `changed` is called from a thread of the link (without its lock) after
  // a change of the report or a delivery: it must only wake the main thread.
  NetLink(std::unique_ptr<SharedLog> log, NetResume resume, StationOutbox outbox, std::function<void()> changed,
          NetTiming timing = {});
  ~NetLink();
  NetLink(const NetLink&) = delete;
  NetLink& operator=(const NetLink&) = delete;

  // Queues record `nr` of this position under its next version; the thread
  // sends it at once. Main thread; never waits on the network.
  void Queue(std::uint32_t nr, const QsoRecord& record, const StationLog& log);
  // What the shared log delivered since the last call, in order.
  std::vector<NetDelivery> TakeDelivered();
  // A spot line for the other positions' band maps; sent when connected,
  // dropped when the link is down (a spot is news only for minutes).
  void QueueSpot(std::string line);
  // The spot lines the other positions sent since the last call.
  std::vector<std::string> TakeSpots();
  NetReport Report() const;
  // This position's QSOs the shared log has not stored yet, as of now.
  int Unsent() const;
  std::uint64_t ReportSerial() const { return serial_.load(); }
  // Closes the connection and ends the thread; waits at most about two
  // seconds for a server that hangs. Idempotent.
  void Stop();

  // Kept by the main thread alone.
  struct Followed {
    std::string servers;      // "nats://...", the notice's start
    std::uint64_t serial = 0;
    NetReport report;
    std::string noticeText;   // the notice on screen, "" for none
  } followed;

  static std::shared_ptr<NetLink> Start(std::unique_ptr<SharedLog> log, NetResume resume, StationOutbox outbox,
                                        std::function<void()> changed, NetTiming timing = {});

 private:
  void Run();
  LinkProblem Connect();
  void FollowIdentity(const StreamIdentity& identity);
  bool SameStream(const StreamIdentity& identity);
  bool Pause(int ms, bool wakeOnQueue);
  void PublishReport(bool connected, const std::string& problem);
  void Lost(const std::string& reason);
  void Delivered(const SharedMessage& message);
  void CheckClock(const StationQso& own, std::int64_t storedAt);

  std::unique_ptr<SharedLog> log_;
  const std::string station_;
  std::function<void()> changed_;
  NetTiming timing_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool finished_ = false;
  bool queued_ = false;  // a QSO was queued since the thread last looked
  StationOutbox outbox_;
  std::uint64_t lastSequence_;
  std::int64_t streamCreated_;
  std::vector<NetDelivery> inbox_;
  std::vector<std::string> spotsOut_, spotsIn_;  // both bounded by kSpotQueueMax
  NetReport report_;
  int clockSkew_ = 0;
  // When each of this position's messages was sent, by (number, version),
  // until it comes back: the server's time on it tells how far the clocks
  // are apart.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::int64_t> sentAt_;
  std::atomic<std::uint64_t> serial_{0};

  bool open_ = false;  // thread-only
  std::thread thread_;
};

}  // namespace zelmor
