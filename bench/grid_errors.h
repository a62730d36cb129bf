#pragma once
// Errors of event times against the keyer's ideal grid of 5957/1193182 s
// periods, in milliseconds, sorted; and their percentiles.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/console/keying.h"

namespace zelmor::bench {

inline double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

// The share of sorted `errors` (ms) later than `limit` ms.
inline double ShareLaterThan(const std::vector<double>& errors, double limit) {
  if (errors.empty()) return 0;
  const auto later = errors.end() - std::upper_bound(errors.begin(), errors.end(), limit);
  return static_cast<double>(later) / static_cast<double>(errors.size());
}

// Times in nanoseconds of events that each fall on some period's start
// (which one is not known: key edges of a message). The grid is placed on
// the event that makes the mean lateness least: the earliest of the many
// punctual ones, so that a late one shows as late (no event can come early,
// the timer never fires before its time).
inline std::vector<double> GridErrors(const std::vector<std::int64_t>& times) {
  const double period = kTickPeriodSeconds * 1e9;
  std::vector<double> phase;
  phase.reserve(times.size());
  for (std::int64_t t : times) phase.push_back(std::fmod(static_cast<double>(t - times.front()), period));
  std::vector<double> best;
  double bestSum = 0;
  for (double origin : phase) {
    std::vector<double> errors;
    errors.reserve(phase.size());
    double sum = 0;
    for (double p : phase) {
      errors.push_back(std::fmod(p - origin + period, period) / 1e6);
      sum += errors.back();
    }
    if (best.empty() || sum < bestSum) {
      best = std::move(errors);
      bestSum = sum;
    }
  }
  std::sort(best.begin(), best.end());
  return best;
}

}  // namespace zelmor::bench
