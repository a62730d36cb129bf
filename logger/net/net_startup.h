#pragma once
// Joining the station's shared log at start-up, once the contest is loaded.
#include <functional>
#include <string>

#include "logger/keyer/logger.h"

namespace zelmor {

// The settings of the shared log, as the environment gives them (each may
// be null).
struct NetSettings {
  const char* servers = nullptr;  // ZELMOR_NET
  const char* station = nullptr;  // ZELMOR_STATION
  const char* creds = nullptr;    // ZELMOR_NET_CREDS
  const char* ca = nullptr;       // ZELMOR_NET_CA
};

// With ZELMOR_NET set: this position's name, the .NET file merged, the QSOs
// the shared log lacks queued, and the net thread started. A setting that
// cannot be used is shown in the notice and no server is asked. `wake`
// wakes the main thread's key wait. Returns a notice for an error box (a
// .NET file that cannot be read), or "".
std::string StartNet(Logger& logger, const NetSettings& settings, std::function<void()> wake);

}  // namespace zelmor
