#include "logger/net/net_link.h"

#include <chrono>

#include "lib/util/worker_thread.h"

namespace zelmor {
namespace {

constexpr auto kStopWait = std::chrono::seconds(2);

}  // namespace

NetLink::NetLink(std::unique_ptr<SharedLog> log, std::uint64_t afterSequence, StationOutbox outbox,
                 std::function<void()> changed, NetTiming timing)
    : log_(std::move(log)),
      changed_(std::move(changed)),
      timing_(timing),
      outbox_(std::move(outbox)),
      lastSequence_(afterSequence) {
  report_.unsent = static_cast<int>(outbox_.pending.size());
}

NetLink::~NetLink() {
  if (thread_.joinable()) thread_.detach();
}

std::shared_ptr<NetLink> NetLink::Start(std::unique_ptr<SharedLog> log, std::uint64_t afterSequence,
                                        StationOutbox outbox, std::function<void()> changed, NetTiming timing) {
  auto link = std::make_shared<NetLink>(std::move(log), afterSequence, std::move(outbox), std::move(changed), timing);
  link->thread_ = std::thread([link] { link->Run(); });
  return link;
}

void NetLink::Queue(std::uint32_t nr, const QsoRecord& record, const StationLog& log) {
  {
    std::lock_guard lock(mutex_);
    QueueOwnQso(outbox_, log, nr, record);
    queued_ = true;
  }
  wake_.notify_all();
}

std::vector<NetDelivery> NetLink::TakeDelivered() {
  std::lock_guard lock(mutex_);
  std::vector<NetDelivery> out;
  out.swap(inbox_);
  return out;
}

NetReport NetLink::Report() const {
  std::lock_guard lock(mutex_);
  return report_;
}

void NetLink::Stop() {
  bool finished;
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
    wake_.notify_all();
    finished = wake_.wait_for(lock, kStopWait, [this] { return finished_; });
  }
  JoinOrLetGo(thread_, finished);
}

bool NetLink::Pause(int ms, bool wakeOnQueue) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stop_ || (wakeOnQueue && queued_); });
  return stop_;
}

void NetLink::PublishReport(bool connected, const std::string& problem) {
  {
    std::lock_guard lock(mutex_);
    const NetReport report{connected, problem, static_cast<int>(outbox_.pending.size())};
    if (report_ == report) return;
    report_ = report;
    serial_.fetch_add(1);
  }
  if (changed_) changed_();
}

void NetLink::Lost(const std::string& reason) {
  log_->Close();
  open_ = false;
  PublishReport(false, reason);
}

void NetLink::Delivered(std::uint64_t sequence, std::string_view message) {
  {
    std::lock_guard lock(mutex_);
    // A subscription made again after a reconnection may repeat the tail.
    if (sequence <= lastSequence_) return;
    lastSequence_ = sequence;
    inbox_.push_back({sequence, std::string(message)});
  }
  if (changed_) changed_();
}

void NetLink::Run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
    }
    if (!open_) {
      std::string problem = log_->Open();
      if (problem.empty()) {
        std::uint64_t after;
        {
          std::lock_guard lock(mutex_);
          after = lastSequence_;
        }
        problem = log_->Subscribe(after, [this](std::uint64_t seq, std::string_view m) { Delivered(seq, m); });
      }
      if (!problem.empty()) {
        Lost(problem);
        if (Pause(timing_.retryMs, false)) break;
        continue;
      }
      open_ = true;
    }
    std::vector<StationQso> pending;
    {
      std::lock_guard lock(mutex_);
      pending = PendingQsos(outbox_);
      queued_ = false;
    }
    PublishReport(true, "");
    std::string problem;
    for (const StationQso& qso : pending) {
      if ((problem = log_->Publish(qso)).empty()) {
        std::lock_guard lock(mutex_);
        AcknowledgeQso(outbox_, qso.nr, qso.version);
      } else {
        break;
      }
    }
    if (problem.empty() && !log_->Connected()) problem = "connection lost";
    if (!problem.empty()) {
      Lost(problem);
      if (Pause(timing_.retryMs, false)) break;
      continue;
    }
    PublishReport(true, "");
    if (Pause(timing_.checkMs, true)) break;
  }
  if (open_) {
    log_->Close();
    open_ = false;
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
}

}  // namespace zelmor
