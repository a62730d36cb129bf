#include "logger/rig/rig_link.h"

#include <chrono>
#include <utility>

#include "lib/util/worker_thread.h"

namespace zelmor {

namespace {

// Long enough for a radio that answers to take its PTT off and close.
constexpr auto kStopWait = std::chrono::seconds(2);

}  // namespace

RigLink::RigLink(std::unique_ptr<Radio> radio, std::function<void()> changed, RigTiming timing)
    : radio_(std::move(radio)), changed_(std::move(changed)), timing_(timing) {}

RigLink::~RigLink() {
  // Only a thread that never started, ended, or outlived Stop can be here.
  if (thread_.joinable()) thread_.detach();
}

std::shared_ptr<RigLink> RigLink::Start(std::unique_ptr<Radio> radio, std::function<void()> changed,
                                        RigTiming timing) {
  auto link = std::make_shared<RigLink>(std::move(radio), std::move(changed), timing);
  link->thread_ = std::thread([link] { link->Run(); });
  return link;
}

void RigLink::WantPtt(bool on) {
  {
    std::lock_guard lock(mutex_);
    if (wantPtt_ == on) return;
    wantPtt_ = on;
  }
  wake_.notify_all();
}

void RigLink::QueueMorse(char c) {
  {
    std::lock_guard lock(mutex_);
    morseText_ += c;
  }
  wake_.notify_all();
}

void RigLink::StopMorse() {
  {
    std::lock_guard lock(mutex_);
    morseText_.clear();
    morseStop_ = true;
  }
  wake_.notify_all();
}

void RigLink::MorseSpeed(int wpm) {
  {
    std::lock_guard lock(mutex_);
    // A speed goes between the text queued before it and the text after:
    // what waits is sent first.
    morseSpeed_ = wpm;
  }
  wake_.notify_all();
}

void RigLink::Tune(std::int64_t hz, int mode) {
  {
    std::lock_guard lock(mutex_);
    tuneHz_ = hz;
    tuneMode_ = mode;
  }
  wake_.notify_all();
}

bool RigLink::MorseIdle() const {
  std::lock_guard lock(mutex_);
  return morseText_.empty() && !morseStop_ && morseSpeed_ == 0 && !morseBusy_;
}

// Thread only, radio open: the stop first, then the text that waited
// before a speed change, the speed, the rest.
void RigLink::RunMorse() {
  for (;;) {
    bool stop;
    int speed;
    std::string text;
    {
      std::lock_guard lock(mutex_);
      stop = std::exchange(morseStop_, false);
      speed = std::exchange(morseSpeed_, 0);
      text = std::exchange(morseText_, {});
      morseBusy_ = stop || speed != 0 || !text.empty();
      if (!morseBusy_) return;
    }
    std::string problem;
    if (stop && morseSent_) {
      problem = radio_->StopMorse();
      morseSent_ = false;
    }
    if (problem.empty() && speed != 0) problem = radio_->SetKeySpeed(speed);
    if (!text.empty()) {
      const std::string sent = radio_->SendMorse(text);
      morseSent_ = true;
      if (problem.empty()) problem = sent;
    }
    if (!problem.empty()) morseProblem_ = "Morse: " + problem;
    {
      std::lock_guard lock(mutex_);
      morseBusy_ = false;
    }
  }
}

RigReport RigLink::Report() const {
  std::lock_guard lock(mutex_);
  return report_;
}

void RigLink::Stop() {
  bool finished;
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
    wantPtt_ = false;
    wake_.notify_all();
    finished = wake_.wait_for(lock, kStopWait, [this] { return finished_; });
  }
  JoinOrLetGo(thread_, finished);
}

bool RigLink::Pause(int ms) {
  std::unique_lock lock(mutex_);
  const bool ptt = pttOn_.load();
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    return stop_ || (open_ && (wantPtt_ != ptt || morseStop_ || morseSpeed_ != 0 || !morseText_.empty() || tuneHz_ != 0));
  });
  return stop_;
}

void RigLink::Publish(const RigReport& report) {
  {
    std::lock_guard lock(mutex_);
    if (report_ == report) return;
    report_ = report;
    serial_.fetch_add(1);
  }
  if (changed_) changed_();
}

void RigLink::Lost(const std::string& reason) {
  radio_->Close();
  open_ = false;
  pttOn_ = false;  // unknown; set again once the radio answers
  refused_.reset();
  pttProblem_.clear();
  Publish({false, reason, {}});
}

void RigLink::Run() {
  for (;;) {
    bool stopping, want;
    {
      std::lock_guard lock(mutex_);
      stopping = stop_;
      want = wantPtt_;
    }
    if (stopping) break;
    if (!open_) {
      const std::string problem = radio_->Open();
      if (!problem.empty()) {
        Publish({false, problem, {}});
        if (Pause(timing_.retryMs)) break;
        continue;
      }
      open_ = true;
      refused_.reset();
      pttProblem_.clear();
    }
    // The PTT first: it is what the operator waits on. A radio that refuses
    // it (no CAT PTT) is still followed; the notice says so.
    if (want != pttOn_.load() && refused_ != want) {
      if (want) pttOn_ = true;  // counted as on from the moment it is asked for
      if (const std::string problem = radio_->SetPtt(want); problem.empty()) {
        pttOn_ = want;
        refused_.reset();
        pttProblem_.clear();
      } else {
        if (want) pttOn_ = false;
        refused_ = want;
        pttProblem_ = "PTT: " + problem;
      }
    }
    RunMorse();
    std::int64_t tuneHz;
    int tuneMode;
    {
      std::lock_guard lock(mutex_);
      tuneHz = std::exchange(tuneHz_, 0);
      tuneMode = tuneMode_;
    }
    if (tuneHz != 0) radio_->Tune(tuneHz, tuneMode);  // what it did shows in the reading below
    RadioReading reading;
    if (const std::string problem = radio_->Read(reading); !problem.empty()) {
      Lost(problem);
      continue;
    }
    Publish({true, pttProblem_.empty() ? morseProblem_ : pttProblem_, PositionOf(reading), reading.hz});
    if (Pause(timing_.pollMs)) break;
  }
  if (open_) {
    // Whatever way the logger ends, the radio's keyer does not send on.
    if (morseSent_) radio_->StopMorse();
    if (pttOn_.load()) radio_->SetPtt(false);
    pttOn_ = false;
    radio_->Close();
    open_ = false;
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
}

}  // namespace zelmor
