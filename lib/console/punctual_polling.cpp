#include "lib/console/punctual_polling.h"

#include <algorithm>

namespace zelmor {

void PunctualPolling::Observe(std::uint64_t periods, long long latenessNanos) {
  periods_ += periods;
  // A wait that counted more than one period missed the others entirely.
  if (latenessNanos > kLateNanos) late_ += periods;
  const double other = lateShare_[polling_ ? 0 : 1];
  const bool clearlyWorse =
      other >= 0 && static_cast<double>(late_) > other * static_cast<double>(kTrialPeriods) + kLateAllowance;
  if (periods_ >= kTrialPeriods || clearlyWorse) EndTrial();
}

void PunctualPolling::EndTrial() {
  // Each kind is judged by its latest trial: the machine's load changes
  // faster than a longer history would follow.
  lateShare_[polling_ ? 1 : 0] = static_cast<double>(late_) / static_cast<double>(periods_);
  periods_ = late_ = 0;
  if (lateShare_[1] < 0) {
    polling_ = true;
    return;
  }
  // Polling costs processor time: it has to be strictly better.
  const bool pollingWins = lateShare_[1] < lateShare_[0];
  if (rechecking_) {
    rechecking_ = false;
    recheckEvery_ = polling_ == pollingWins ? kFirstRecheck : std::min(2 * recheckEvery_, kLongestRecheck);
  }
  if (++sinceRecheck_ >= recheckEvery_) {
    sinceRecheck_ = 0;
    rechecking_ = true;
    polling_ = !pollingWins;
    return;
  }
  polling_ = pollingWins;
}

}  // namespace zelmor
