#pragma once
// Joining the station's shared log at start-up, once the contest is loaded.
#include <functional>

#include "logger/keyer/logger.h"

namespace zelmor {

// With ZELMOR_NET set (`servers` not empty): this position's name, the
// .NET file merged, the QSOs the shared log lacks queued, and the net thread
// started. A setting that cannot be used is shown in the notice and no
// server is asked. `wake` wakes the main thread's key wait.
void StartNet(Logger& logger, const char* servers, const char* station, std::function<void()> wake);

}  // namespace zelmor
