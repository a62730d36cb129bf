#pragma once
// Joining the spot nodes at start-up, once the contest (and its call) is
// loaded.
#include <functional>
#include <string>

#include "logger/keyer/logger.h"

namespace zelmor {

// With ZELMOR_CLUSTER set: the nodes' threads started, logging in with the
// contest's call. Returns a notice naming the setting when it cannot be
// used (the logger logs on without spots), or "". `wake` wakes the main
// thread's key wait.
// `minutes`: ZELMOR_SPOT_MINUTES, the spots' lifetime (unset: 15).
std::string StartCluster(Logger& logger, const char* setting, const char* minutes, std::function<void()> wake);

}  // namespace zelmor
