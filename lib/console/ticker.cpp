#include "lib/console/ticker.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "lib/console/fatal.h"
#include "lib/console/signals.h"

namespace zelmor {
namespace {

// Set by the emergency stop: no tick runs after the lines have been
// released on the way out. Process-wide because signal handlers set it.
std::atomic<bool> g_ticksHalted{false};

void HaltTicks() { g_ticksHalted.store(true); }

// Real-time scheduling keeps the tick on time on a busy machine; without
// the privilege, a 1 ns timer slack at least stops the kernel from
// gathering our wake-ups with others'.
void AskForPrecision() {
  sched_param param{};
  param.sched_priority = kTickPriority;
  if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) != 0)
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

class ThreadTicker final : public Ticker {
 public:
  explicit ThreadTicker(std::unique_ptr<TickSource> source) : source_(std::move(source)) {}
  ~ThreadTicker() override { Stop(); }
  ThreadTicker(const ThreadTicker&) = delete;
  ThreadTicker& operator=(const ThreadTicker&) = delete;

  void Start(std::function<void()> tick) override {
    std::lock_guard lock(control_);
    if (thread_.joinable()) return;
    stop_.store(false);
    punctual_.store(false);
    g_ticksHalted.store(false);
    // Armed here, on the caller's thread, so that a failure is reported
    // before the program goes on as if it could key.
    if (const int err = source_->Begin()) RunTimeError("keyer timer", "arm", err);
    AddEmergencyHook(EmergencyStage::kTicks, HaltTicks);
    thread_ = std::thread([this, tick = std::move(tick)] { Run(tick); });
  }

  void Stop() override {
    std::lock_guard lock(control_);
    stop_.store(true);
    source_->Wake();
    if (!thread_.joinable()) return;
    // A tick that stops its own ticker only ends the loop; whoever destroys
    // the ticker joins it.
    if (thread_.get_id() == std::this_thread::get_id()) return;
    thread_.join();
  }

  void KeepPunctual(bool wanted) override { punctual_.store(wanted, std::memory_order_relaxed); }

 private:
  bool Running() const { return !stop_.load() && !g_ticksHalted.load(); }

  void Run(const std::function<void()>& tick) {
    AskForPrecision();
    while (Running()) {
      const std::uint64_t due = std::min(source_->Wait(punctual_.load(std::memory_order_relaxed)), kMaxCatchUpTicks);
      ReleaseLinesIfTerminationStalls();  // before a tick that could wait on a stuck main thread
      for (std::uint64_t i = 0; i < due && Running(); ++i) tick();
    }
  }

  std::unique_ptr<TickSource> source_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> punctual_{false};
  std::mutex control_;
};

}  // namespace

std::unique_ptr<Ticker> MakeTicker(std::unique_ptr<TickSource> source) {
  return std::make_unique<ThreadTicker>(std::move(source));
}

std::unique_ptr<Ticker> MakeTicker() { return MakeTicker(OpenPeriodicTimer()); }

}  // namespace zelmor
