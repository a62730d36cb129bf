#include "lib/console/punctual_polling.h"

#include <algorithm>

namespace zelmor {

void PunctualPolling::Observe(bool polled, std::uint64_t periods, long long latenessNanos) {
  if (!polled) {
    pauseLeft_ -= std::min(pauseLeft_, periods);
    return;
  }
  if (latenessNanos > kLateNanos) {
    pauseLeft_ = nextPause_;
    nextPause_ = std::min(nextPause_ * 2, kLongestPause);
    calm_ = 0;
    return;
  }
  calm_ += periods;
  if (calm_ >= kCalmPeriods) nextPause_ = kFirstPause;
}

}  // namespace zelmor
