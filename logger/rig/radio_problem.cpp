#include "logger/rig/radio_problem.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace zelmor {
namespace {

// How long the look at rigctld may wait for it to take a connection.
constexpr int kConnectWaitMs = 300;

// strerror's text as the middle of a sentence: "connection refused".
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

int ConnectError(int fd, const addrinfo& a, int waitMs) {
  if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd p{fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) return ETIMEDOUT;
  if (ready < 0) return errno;
  int err = 0;
  socklen_t length = sizeof err;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length) != 0) return errno;
  return err;
}

}  // namespace

std::string TcpConnectProblem(const std::string& host, int port, int waitMs) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int err = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); err != 0)
    return err == EAI_SYSTEM ? ErrnoText(errno) : std::string(::gai_strerror(err));
  int last = EHOSTUNREACH;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      last = errno;
      continue;
    }
    last = ConnectError(fd, *a, waitMs);
    ::close(fd);
    if (last == 0) break;
  }
  ::freeaddrinfo(found);
  return last == 0 ? "" : ErrnoText(last);
}

std::string RadioProblem(const RigSetting& setting, const std::string& hamlibReason) {
  if (setting.kind == RigSetting::Kind::kRigctld) {
    const std::string where = "rigctld " + setting.host + ":" + std::to_string(setting.port);
    const std::string problem = TcpConnectProblem(setting.host, setting.port, kConnectWaitMs);
    return where + ": " + (problem.empty() ? hamlibReason : problem);
  }
  if (setting.device.empty()) return hamlibReason;  // a model without a port
  // Only looked at, never opened: opening a serial port moves its lines.
  if (::access(setting.device.c_str(), R_OK | W_OK) != 0) return setting.device + ": " + ErrnoText(errno);
  return setting.device + ": " + hamlibReason;
}

}  // namespace zelmor
