#include "lib/console/byte_link.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "lib/console/fatal.h"

namespace zelmor {

// The last words of the open links, where the signal handlers reach them.
// Once said, the link writes nothing more until it is resumed.
struct ByteLink::LastWords {
  std::atomic<int> fd{-1};
  std::atomic<std::uint64_t> bytes{0};  // up to 8, low byte first
  std::atomic<int> length{0};
  std::atomic<bool> said{false};
};

namespace {

std::array<ByteLink::LastWords, 4> g_lastWords;

// Async-signal-safe.
void Say(ByteLink::LastWords& w) noexcept {
  const int fd = w.fd.load();
  if (fd < 0) return;
  const int saved = errno;
  w.said.store(true);
  const std::uint64_t packed = w.bytes.load();
  char bytes[8];
  const int n = w.length.load();
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<char>(packed >> (8 * i));
  (void)::write(fd, bytes, static_cast<std::size_t>(n));
  errno = saved;
}

void SayLastWords() {
  for (ByteLink::LastWords& w : g_lastWords) Say(w);
}

void ForgetLastWords(int fd) {
  for (ByteLink::LastWords& w : g_lastWords) {
    int expected = fd;
    if (w.fd.compare_exchange_strong(expected, -1)) w.said.store(false);
  }
}

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

ByteLink::~ByteLink() {
  ForgetLastWords(fd_);
  ::close(fd_);
}

bool ByteLink::Write(std::string_view bytes) {
  if (Released()) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // The emergency release may have run on another thread while these bytes
  // went out after its own: it has the last word.
  if (Released()) Say(*words_);
  return bytes.empty();
}

bool ByteLink::Released() const { return words_ != nullptr && words_->said.load(); }

void ByteLink::Resume() {
  if (words_) words_->said.store(false);
}

std::string ByteLink::Read(int ms, std::string* problem) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return {};
  if ((p.revents & POLLNVAL) != 0) {
    if (problem != nullptr) *problem = Reason(EBADF);
    return {};
  }
  char buffer[256];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n < 0 && problem != nullptr && errno != EAGAIN && errno != EINTR) *problem = Reason(errno);
  // A device that hung up (unplugged) reads as an end with nothing to read:
  // poll would report it at once for ever.
  if (n == 0 && (p.revents & POLLHUP) != 0 && problem != nullptr) *problem = "hung up";
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void ByteLink::SetLastWords(std::string_view bytes) {
  ForgetLastWords(fd_);
  std::uint64_t packed = 0;
  const std::size_t n = std::min<std::size_t>(bytes.size(), 8);
  for (std::size_t i = 0; i < n; ++i) packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  words_ = nullptr;
  for (LastWords& w : g_lastWords) {
    if (w.fd.load() >= 0) continue;
    w.bytes.store(packed);
    w.length.store(static_cast<int>(n));
    w.said.store(false);
    w.fd.store(fd_);
    words_ = &w;
    break;
  }
  AddEmergencyHook(EmergencyStage::kKeyingLines, SayLastWords);
}

std::unique_ptr<ByteLink> ConnectUdp(const std::string& host, int port, std::string& problem) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (const int err = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); err != 0) {
    problem = host + ": " + ::gai_strerror(err);
    return nullptr;
  }
  int fd = -1;
  int err = 0;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      err = errno;
      ::close(fd);
      fd = -1;
    } else if (fd < 0) {
      err = errno;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) {
    problem = Reason(err);
    return nullptr;
  }
  return std::make_unique<ByteLink>(fd);
}

std::unique_ptr<ByteLink> OpenSerial1200(const std::string& device, std::string& problem) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = Reason(errno);
    return nullptr;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    problem = "not a serial device";
    ::close(fd);
    return nullptr;
  }
  ::cfmakeraw(&t);
  t.c_cflag |= CSTOPB | CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CRTSCTS);
  ::cfsetispeed(&t, B1200);
  ::cfsetospeed(&t, B1200);
  ::tcsetattr(fd, TCSANOW, &t);
  return std::make_unique<ByteLink>(fd);
}

}  // namespace zelmor
