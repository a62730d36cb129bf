#include "lib/console/keying_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelmor {
namespace {

constexpr std::uint8_t kKeyBit = 0x01, kPttBit = 0x02;  // DTR, RTS

// Modem-control bits of a serial register value that are set in `mask`.
int ModemBits(std::uint8_t reg, std::uint8_t mask) {
  int bits = 0;
  if ((reg & mask & kKeyBit) != 0) bits |= TIOCM_DTR;
  if ((reg & mask & kPttBit) != 0) bits |= TIOCM_RTS;
  return bits;
}

void WriteControl(int fd, std::uint8_t value) noexcept {
  unsigned char byte = value;
  ::ioctl(fd, PPWCONTROL, &byte);
}

// Closes `fd` and returns -1 with the reason in `err`.
int Refuse(int fd, int& err) {
  err = errno;
  ::close(fd);
  return -1;
}

}  // namespace

bool HangUpOnLastClose(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  if ((t.c_cflag & HUPCL) != 0) return true;
  t.c_cflag |= HUPCL;
  return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

int OpenSerialLines(const std::string& path, int& err) {
  err = 0;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  // From here on the lines are ours, and so is dropping them if we die.
  HangUpOnLastClose(fd);
  // The lines may be left set by a previous user of the port; a transmitter
  // must not stay keyed while we start. A device that refuses this has no
  // lines to drive.
  int both = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd, TIOCMBIC, &both) != 0) return Refuse(fd, err);
  return fd;
}

int OpenParallelLines(const std::string& path, std::uint8_t& control, int& err) {
  err = 0;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  if (::ioctl(fd, PPCLAIM) != 0) return Refuse(fd, err);
  // Keep the bits we do not own (INIT, direction) as the port has them.
  unsigned char current = kParallelIdleControl;
  if (::ioctl(fd, PPRCONTROL, &current) != 0) current = kParallelIdleControl;
  control = IdleRegister(PortKind::kParallel, current);
  WriteControl(fd, control);
  return fd;
}

std::string PortOpenProblem(const std::string& device, int err) {
  // A device without modem-control lines opens but cannot key.
  const char* reason = err == ENOTTY || err == EINVAL ? "no keying lines" : std::strerror(err);
  return device + ": " + reason;
}

void DriveLines(int fd, PortKind kind, std::uint8_t from, std::uint8_t to) noexcept {
  if (fd < 0 || from == to) return;
  const int saved = errno;
  if (kind == PortKind::kSerial) {
    const std::uint8_t changed = from ^ to;
    int set = ModemBits(to, changed);
    int clear = ModemBits(from, changed);
    if (set != 0) ::ioctl(fd, TIOCMBIS, &set);
    if (clear != 0) ::ioctl(fd, TIOCMBIC, &clear);
  } else {
    WriteControl(fd, to);
  }
  errno = saved;
}

void ForceLinesIdle(int fd, PortKind kind, std::uint8_t idle) noexcept {
  if (fd < 0) return;
  const int saved = errno;
  if (kind == PortKind::kSerial) {
    int both = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &both);
  } else {
    WriteControl(fd, idle);
  }
  errno = saved;
}

}  // namespace zelmor
