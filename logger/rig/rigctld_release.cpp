#include "logger/rig/rigctld_release.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lib/console/fatal.h"

namespace zelmor {
namespace {

// How long the hook waits for rigctld to take the connection and answer.
constexpr int kWaitMs = 300;

sockaddr_storage g_address{};
socklen_t g_addressLength = 0;
std::atomic<bool> g_armed{false};
std::atomic<const std::atomic<bool>*> g_pttOn{nullptr};

bool WaitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, kWaitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (p.revents & events);
}

}  // namespace

void ArmRigctldRelease(const RigSetting& setting) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(setting.port);
  if (::getaddrinfo(setting.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return;
  if (found->ai_addrlen <= sizeof g_address) {
    std::memcpy(&g_address, found->ai_addr, found->ai_addrlen);
    g_addressLength = found->ai_addrlen;
    g_armed = true;
    AddEmergencyHook(EmergencyStage::kKeyingLines, ReleaseRigctldPttNow);
  }
  ::freeaddrinfo(found);
}

void SetRigctldReleasePtt(const std::atomic<bool>* pttOn) { g_pttOn = pttOn; }

void ReleaseRigctldPttNow() {
  const std::atomic<bool>* pttOn = g_pttOn.load();
  if (!g_armed.load() || !pttOn || !pttOn->load()) return;
  const int saved = errno;
  const int fd = ::socket(g_address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&g_address), g_addressLength) == 0 ||
                           (errno == EINPROGRESS && WaitFor(fd, POLLOUT));
    static const char kPttOff[] = "T 0\n";
    if (connected && ::send(fd, kPttOff, sizeof kPttOff - 1, MSG_NOSIGNAL) == sizeof kPttOff - 1 &&
        WaitFor(fd, POLLIN)) {
      char reply[64];
      [[maybe_unused]] ssize_t n = ::recv(fd, reply, sizeof reply, 0);  // "RPRT 0": done
    }
    ::close(fd);
  }
  errno = saved;
}

}  // namespace zelmor
