#pragma once
// The scoreboard's thread: it takes the newest score sheet from the main
// thread and posts it when the schedule says so, and once more at quit
// within a few seconds. The lock guards only what the thread shares with
// the main thread and is never held while the board is waited on, so the
// entry line never waits on the network.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lib/console/clock.h"
#include "logger/score_report/score_schedule.h"
#include "logger/score_report/score_sheet.h"

namespace zelmor {

// Posts one document, giving up when `giveUp` becomes true and at the
// latest after `totalMs`; "" when the board took it, else why not.
using ScorePoster = std::function<std::string(std::string_view xml, const std::atomic<bool>& giveUp, long totalMs)>;

// What the thread last learnt, as the main thread reads it.
struct ScoreReport {
  bool accepted = false;  // the last post was taken
  std::string problem;    // why the last post was not taken
  int posts = 0;          // posts made
  bool operator==(const ScoreReport&) const = default;
};

class ScoreLink {
 public:
  // `changed` is called from the thread (without the lock) after a post: it
  // must only wake the main thread. `clock` stamps the posts.
  static std::shared_ptr<ScoreLink> Start(ScorePoster poster, const Clock& clock, std::function<void()> changed,
                                          std::int64_t intervalMicros = kScorePostIntervalMicros);
  ~ScoreLink();
  ScoreLink(const ScoreLink&) = delete;
  ScoreLink& operator=(const ScoreLink&) = delete;

  // The newest sheet; posted when due.
  void Hand(const ScoreSheet& sheet);
  ScoreReport Report() const;
  std::uint64_t ReportSerial() const;
  // The final sheet, posted at once (a post under way is given up for it);
  // returns when the board answered or `patience` passed, whichever is first.
  void Finish(const ScoreSheet& sheet, std::chrono::milliseconds patience);
  // Ends the thread, giving up a post under way; waits about a second at
  // most. Idempotent.
  void Stop();

  // Kept by the main thread alone: what it has handed and shown.
  struct Followed {
    bool handed = false;
    ScoreSheet sheet;
    std::uint64_t serial = ~std::uint64_t{0};
    std::string problem;  // the problem last named in a notice
    std::string host;     // the board, as the notice names it
  } followed;

  struct Shared;

 private:
  explicit ScoreLink(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

}  // namespace zelmor
