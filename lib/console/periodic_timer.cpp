#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "lib/console/ticker.h"

namespace zelmor {
namespace {

// The period to the nearest nanosecond: 0.3 ns long, 60 µs an hour, far
// inside the tolerance of the PC timer crystal the timing was made for.
constexpr long kPeriodNanos = static_cast<long>(kTickPeriodSeconds * 1e9 + 0.5);

timespec ReadMonotonic() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

long long Nanos(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

long long MonotonicNanos() { return Nanos(ReadMonotonic()); }

// Polling pays only for a thread that no ordinary program can take the
// core from: measured on a busy machine, an ordinary thread that polls is
// put aside by the scheduler for a whole scheduler tick (4 ms) now and
// then, ten times worse than the wake-up delay the polling hides.
bool RunsRealTime() {
  const int policy = ::sched_getscheduler(0);
  return policy == SCHED_FIFO || policy == SCHED_RR;
}

class PeriodicTimer final : public TickSource {
 public:
  explicit PeriodicTimer(MonotonicNow now)
      : now_(now ? now : ReadMonotonic),
        timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)),
        wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~PeriodicTimer() override {
    if (timer_ >= 0) ::close(timer_);
    if (wake_ >= 0) ::close(wake_);
  }
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  std::uint64_t Wait(bool punctual) override {
    pollfd fds[2] = {{timer_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (punctual && RunsRealTime()) ApproachTheEnd(fds);
    while (::poll(fds, 2, -1) < 0) {
      if (errno != EINTR) return 0;
    }
    std::uint64_t count = 0;
    if ((fds[1].revents & POLLIN) != 0) {
      [[maybe_unused]] ssize_t n = ::read(wake_, &count, sizeof count);
      return 0;
    }
    if (::read(timer_, &count, sizeof count) != sizeof count) return 0;
    return count;
  }

  int Begin() override {
    if (ArmAbsolute()) return 0;
    itimerspec relative{};
    relative.it_interval.tv_nsec = kPeriodNanos;
    relative.it_value.tv_nsec = kPeriodNanos;
    return ::timerfd_settime(timer_, 0, &relative, nullptr) == 0 ? 0 : errno;
  }

  void Wake() override {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }

 private:
  // The first expiry one period after `now_`, absolute; true when the kernel
  // took it and its own count agrees that it is about one period away.
  bool ArmAbsolute() {
    itimerspec spec{};
    spec.it_interval.tv_nsec = kPeriodNanos;
    spec.it_value = now_();
    spec.it_value.tv_nsec += kPeriodNanos;
    if (spec.it_value.tv_nsec >= 1'000'000'000) {
      spec.it_value.tv_nsec -= 1'000'000'000;
      ++spec.it_value.tv_sec;
    }
    if (::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &spec, nullptr) != 0) return false;
    // A reading far behind the timer's clock shows as many periods already
    // ended, one far ahead as a first expiry more than a period away.
    pollfd due{timer_, POLLIN, 0};
    if (::poll(&due, 1, 0) > 0) {
      std::uint64_t ended = 0;
      if (::read(timer_, &ended, sizeof ended) != sizeof ended || ended > 1) return false;
    }
    return NanosToNextEnd() > 0;
  }

  // The time to the next period's end as the timer itself counts it (no
  // clock reading involved); 0 when that is not a plain time within two
  // periods: disarmed, or armed far off.
  long long NanosToNextEnd() const {
    itimerspec left{};
    if (::timerfd_gettime(timer_, &left) != 0) return 0;
    const long long nanos = Nanos(left.it_value);
    return nanos > 0 && nanos <= 2LL * kPeriodNanos ? nanos : 0;
  }

  // Sleeps until kPunctualPollNanos before the period ends, then polls
  // until it has ended (or a wake-up came), so the thread is running when
  // the timer fires instead of waiting for a core to wake and schedule it.
  // Returns early, leaving the rest to the blocking wait, whenever the
  // timer's reading is not a plain time to the next period.
  void ApproachTheEnd(pollfd (&fds)[2]) {
    const long long leftNanos = NanosToNextEnd();
    if (leftNanos == 0) return;
    if (leftNanos > kPunctualPollNanos) {
      const timespec nap{0, static_cast<long>(leftNanos - kPunctualPollNanos)};
      if (::ppoll(fds, 2, &nap, nullptr) != 0) return;
    }
    // Bounded by the clock, in case the timer and the clock disagree.
    const long long until = MonotonicNanos() + kPunctualPollNanos + kPeriodNanos;
    while (::poll(fds, 2, 0) == 0 && MonotonicNanos() < until) {
    }
  }

  MonotonicNow now_;
  int timer_, wake_;
};

}  // namespace

std::unique_ptr<TickSource> OpenPeriodicTimer(MonotonicNow now) { return std::make_unique<PeriodicTimer>(now); }

}  // namespace zelmor
