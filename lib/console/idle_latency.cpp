#include "lib/console/idle_latency.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace zelmor {

void IdleLatencyHold::Keep(bool wanted) {
  if (!wanted) {
    if (fd_ >= 0) ::close(fd_);  // closing ends the request
    fd_ = -1;
    refused_ = false;
    return;
  }
  if (fd_ >= 0 || refused_) return;
  const int fd = ::open(device_.c_str(), O_WRONLY | O_CLOEXEC);
  // No wake-up latency at all: the shallowest idle state is still idle.
  const std::int32_t microseconds = 0;
  if (fd < 0 || ::write(fd, &microseconds, sizeof microseconds) != sizeof microseconds) {
    if (fd >= 0) ::close(fd);
    refused_ = true;
    return;
  }
  fd_ = fd;
}

}  // namespace zelmor
