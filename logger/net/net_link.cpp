#include "logger/net/net_link.h"

#include <chrono>

#include "lib/util/worker_thread.h"

namespace zelmor {
namespace {

constexpr auto kStopWait = std::chrono::seconds(2);

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

NetLink::NetLink(std::unique_ptr<SharedLog> log, NetResume resume, StationOutbox outbox,
                 std::function<void()> changed, NetTiming timing)
    : log_(std::move(log)),
      station_(resume.station),
      changed_(std::move(changed)),
      timing_(timing),
      outbox_(std::move(outbox)),
      lastSequence_(resume.afterSequence),
      streamCreated_(resume.streamCreated) {
  report_.unsent = static_cast<int>(outbox_.pending.size());
}

NetLink::~NetLink() {
  if (thread_.joinable()) thread_.detach();
}

std::shared_ptr<NetLink> NetLink::Start(std::unique_ptr<SharedLog> log, NetResume resume, StationOutbox outbox,
                                        std::function<void()> changed, NetTiming timing) {
  auto link = std::make_shared<NetLink>(std::move(log), resume, std::move(outbox), std::move(changed), timing);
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

void NetLink::QueueSpot(std::string line) {
  {
    std::lock_guard lock(mutex_);
    if (spotsOut_.size() >= kSpotQueueMax) spotsOut_.erase(spotsOut_.begin());
    spotsOut_.push_back(std::move(line));
    queued_ = true;
  }
  wake_.notify_all();
}

std::vector<std::string> NetLink::TakeSpots() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.swap(spotsIn_);
  return out;
}

NetReport NetLink::Report() const {
  std::lock_guard lock(mutex_);
  return report_;
}

int NetLink::Unsent() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(outbox_.pending.size());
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
    const NetReport report{connected, problem, static_cast<int>(outbox_.pending.size()), clockSkew_};
    if (report_ == report) return;
    report_ = report;
    serial_.fetch_add(1);
  }
  if (changed_) changed_();
}

void NetLink::Lost(const std::string& reason) {
  log_->Close();
  open_ = false;
  {
    std::lock_guard lock(mutex_);
    spotsOut_.clear();
  }
  PublishReport(false, reason);
}

bool NetLink::SameStream(const StreamIdentity& identity) {
  std::lock_guard lock(mutex_);
  return identity.created == streamCreated_ && identity.lastSequence >= lastSequence_;
}

// Before reading: a shared log that is not the one the position read (the
// server lost its store and made a new one, numbered from 1 again), or
// that holds less than the position took from it, is read from the start,
// and a new one is sent every QSO this position had shared. The main
// thread learns it by a mark, which the .NET file keeps.
void NetLink::FollowIdentity(const StreamIdentity& identity) {
  {
    std::lock_guard lock(mutex_);
    const bool otherStream = streamCreated_ != 0 && identity.created != streamCreated_;
    const bool behind = identity.lastSequence < lastSequence_;
    if (!otherStream && !behind && identity.created == streamCreated_) return;
    // Of the same shared log, behind it only through a damaged count: what
    // this position sent is there.
    if (otherStream || (behind && streamCreated_ == 0)) QueueSharedAgain(outbox_);
    if (otherStream || behind) lastSequence_ = 0;
    streamCreated_ = identity.created;
    inbox_.push_back(NetDelivery{lastSequence_, "", true, streamCreated_});
  }
  if (changed_) changed_();
}

LinkProblem NetLink::Connect() {
  LinkProblem problem = log_->Open();
  if (!problem.why.empty()) return problem;
  StreamIdentity identity;
  if (!(problem.why = log_->Identify(identity)).empty()) return problem;
  FollowIdentity(identity);
  std::uint64_t after;
  {
    std::lock_guard lock(mutex_);
    after = lastSequence_;
  }
  problem.why = log_->Subscribe(after, [this](const SharedMessage& m) { Delivered(m); });
  if (problem.why.empty())
    problem.why = log_->SubscribeSpots([this](std::string_view line) {
      {
        std::lock_guard lock(mutex_);
        if (spotsIn_.size() >= kSpotQueueMax) spotsIn_.erase(spotsIn_.begin());
        spotsIn_.emplace_back(line);
      }
      if (changed_) changed_();
    });
  return problem;
}

void NetLink::CheckClock(const StationQso& own, std::int64_t storedAt) {
  const std::int64_t now = NowNs();
  int skew = 0;
  {
    std::lock_guard lock(mutex_);
    const auto it = sentAt_.find({own.nr, own.version});
    if (it == sentAt_.end()) return;
    const std::int64_t sent = it->second;
    sentAt_.erase(it);
    constexpr std::int64_t kLimit = std::int64_t{kClockSkewLimitSeconds} * 1'000'000'000;
    // The server stored it between sending and now, as this clock counts.
    if (storedAt < sent - kLimit) skew = static_cast<int>((storedAt - sent) / 1'000'000'000);
    if (storedAt > now + kLimit) skew = static_cast<int>((storedAt - now) / 1'000'000'000);
    if (skew == clockSkew_) return;
    clockSkew_ = skew;
    report_.clockSkewSeconds = skew;
    serial_.fetch_add(1);
  }
  if (changed_) changed_();
}

void NetLink::Delivered(const SharedMessage& m) {
  const std::optional<StationQso> qso = DecodeStationQso(m.data);
  // A message on one position's subject that names another is not taken
  // in: any client of the server can publish.
  const bool onItsSubject = qso && qso->station == m.station;
  if (onItsSubject && qso->station == station_) CheckClock(*qso, m.storedAt);
  {
    std::lock_guard lock(mutex_);
    // A subscription made again after a reconnection may repeat the tail.
    if (m.sequence <= lastSequence_) return;
    lastSequence_ = m.sequence;
    inbox_.push_back({m.sequence, qso && !onItsSubject ? std::string() : std::string(m.data)});
  }
  if (changed_) changed_();
}

void NetLink::Run() {
  auto identified = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
    }
    if (!open_) {
      const LinkProblem problem = Connect();
      if (problem.nameTaken) {
        // For the rest of the run: should the other position go, its QSOs
        // would still bear the numbers this one's would be sent under.
        Lost(problem.why);
        // The count of QSOs waiting still follows the log.
        while (!Pause(60'000, true)) {
          {
            std::lock_guard lock(mutex_);
            queued_ = false;
          }
          PublishReport(false, problem.why);
        }
        break;
      }
      if (!problem.why.empty()) {
        Lost(problem.why);
        if (Pause(timing_.retryMs, false)) break;
        continue;
      }
      open_ = true;
      identified = std::chrono::steady_clock::now();
    }
    std::vector<StationQso> pending;
    std::vector<std::string> spots;
    {
      std::lock_guard lock(mutex_);
      pending = PendingQsos(outbox_);
      spots.swap(spotsOut_);
      queued_ = false;
    }
    for (const std::string& line : spots) log_->PublishSpot(line);
    PublishReport(true, "");
    std::string problem;
    for (const StationQso& qso : pending) {
      {
        std::lock_guard lock(mutex_);
        sentAt_[{qso.nr, qso.version}] = NowNs();
      }
      if ((problem = log_->Publish(qso)).empty()) {
        std::lock_guard lock(mutex_);
        AcknowledgeQso(outbox_, qso.nr, qso.version);
      } else {
        break;
      }
    }
    if (problem.empty() && !log_->Connected()) problem = "connection lost";
    // Now and then: is it still the shared log the position reads?
    if (problem.empty() && std::chrono::steady_clock::now() - identified > std::chrono::milliseconds(timing_.identifyMs)) {
      identified = std::chrono::steady_clock::now();
      StreamIdentity identity;
      problem = log_->Identify(identity);
      if (problem.empty() && !SameStream(identity)) problem = "the shared log was started anew";
    }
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
