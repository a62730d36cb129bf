#include "logger/score_report/score_link.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "logger/score_report/score_xml.h"

namespace zelmor {

// Owned by the link and by its thread together, so that a thread left
// behind at the end (a board that holds a post past the patience) still
// finds what it reads.
struct ScoreLink::Shared {
  Shared(ScorePoster p, const Clock& c, std::function<void()> w)
      : poster(std::move(p)), clock(c), changed(std::move(w)) {}

  ScorePoster poster;
  const Clock& clock;
  std::function<void()> changed;
  std::thread thread;

  mutable std::mutex mutex;
  std::condition_variable wake;   // the thread waits for a sheet or its time
  std::condition_variable ended;  // the main thread waits for the final post
  ScoreSchedule schedule;
  ScoreSheet sheet;
  std::uint64_t serial = 0;  // numbers the sheets handed
  std::optional<ScoreSheet> finalSheet;
  std::int64_t finalDeadline = 0;  // monotonic
  bool stop = false, finished = false;
  ScoreReport report;
  std::atomic<std::uint64_t> reportSerial{0};
  std::atomic<bool> giveUp{false};

  void Post(std::unique_lock<std::mutex>& lock, const ScoreSheet& sheet, std::uint64_t serial, long totalMs) {
    const std::int64_t began = clock.MonotonicMicros();
    const std::string xml = ScoreXml(sheet, clock.Now());
    lock.unlock();
    const std::string why = poster(xml, giveUp, totalMs);
    lock.lock();
    NotePost(schedule, serial, began, why.empty());
    report.accepted = why.empty();
    report.problem = why;
    ++report.posts;
    ++reportSerial;
    lock.unlock();
    changed();
    lock.lock();
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
      if (finalSheet) {
        giveUp = false;
        const long left = static_cast<long>((finalDeadline - clock.MonotonicMicros()) / 1000);
        if (left > 0) Post(lock, *finalSheet, serial, left);
        break;
      }
      const std::int64_t now = clock.MonotonicMicros();
      const std::optional<std::int64_t> due = NextPostAt(schedule, serial, now);
      if (!due) {
        wake.wait(lock);
      } else if (*due > now) {
        wake.wait_for(lock, std::chrono::microseconds(*due - now));
      } else {
        const ScoreSheet taken = sheet;
        Post(lock, taken, serial, kWholePostMs);
      }
    }
    finished = true;
    ended.notify_all();
  }

  static constexpr long kWholePostMs = 30'000;
};

std::shared_ptr<ScoreLink> ScoreLink::Start(ScorePoster poster, const Clock& clock, std::function<void()> changed,
                                            std::int64_t intervalMicros) {
  auto shared = std::make_shared<Shared>(std::move(poster), clock, std::move(changed));
  shared->schedule.intervalMicros = intervalMicros;
  shared->thread = std::thread([shared] { shared->Run(); });
  return std::shared_ptr<ScoreLink>(new ScoreLink(shared));
}

ScoreLink::~ScoreLink() { Stop(); }

void ScoreLink::Hand(const ScoreSheet& sheet) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->sheet = sheet;
    ++shared_->serial;
  }
  shared_->wake.notify_all();
}

ScoreReport ScoreLink::Report() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->report;
}

std::uint64_t ScoreLink::ReportSerial() const { return shared_->reportSerial.load(); }

void ScoreLink::Finish(const ScoreSheet& sheet, std::chrono::milliseconds patience) {
  Shared& s = *shared_;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.finished || s.stop) return;
  s.finalSheet = sheet;
  ++s.serial;
  s.finalDeadline = s.clock.MonotonicMicros() + std::chrono::microseconds(patience).count();
  s.giveUp = true;  // a post under way makes room for the final one
  s.wake.notify_all();
  s.ended.wait_for(lock, patience, [&s] { return s.finished; });
}

void ScoreLink::Stop() {
  Shared& s = *shared_;
  bool finished = false;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.stop = true;
    s.giveUp = true;
    s.wake.notify_all();
    finished = s.ended.wait_for(lock, std::chrono::seconds(1), [&s] { return s.finished; });
  }
  if (!s.thread.joinable()) return;
  if (finished)
    s.thread.join();
  else
    s.thread.detach();  // it ends by itself; the process does not wait for it
}

}  // namespace zelmor
