#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "lib/console/ticker.h"

namespace zelmor {
namespace {

// The period to the nearest nanosecond: 0.3 ns long, 60 µs an hour, far
// inside the tolerance of the PC timer crystal the timing was made for.
constexpr long kPeriodNanos = static_cast<long>(kTickPeriodSeconds * 1e9 + 0.5);

class PeriodicTimer final : public TickSource {
 public:
  PeriodicTimer()
      : timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)),
        wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~PeriodicTimer() override {
    if (timer_ >= 0) ::close(timer_);
    if (wake_ >= 0) ::close(wake_);
  }
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  std::uint64_t Wait() override {
    pollfd fds[2] = {{timer_, POLLIN, 0}, {wake_, POLLIN, 0}};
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

  void Begin() override {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    itimerspec spec{};
    spec.it_interval.tv_nsec = kPeriodNanos;
    spec.it_value = now;
    spec.it_value.tv_nsec += kPeriodNanos;
    if (spec.it_value.tv_nsec >= 1'000'000'000) {
      spec.it_value.tv_nsec -= 1'000'000'000;
      ++spec.it_value.tv_sec;
    }
    ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &spec, nullptr);
  }

  void Wake() override {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }

 private:
  int timer_, wake_;
};

}  // namespace

std::unique_ptr<TickSource> OpenPeriodicTimer() { return std::make_unique<PeriodicTimer>(); }

}  // namespace zelmor
