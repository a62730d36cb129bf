// The keying port's device: a port that cannot key says why, and a serial
// port hangs up on its last close, so not even SIGKILL leaves it keyed.
#include "lib/console/keying_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "lib/console/keying_register.h"
#include "tests/lib/console/recording_trace.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

class PortDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zelmor-ports-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Problem(PortKind kind, const std::string& device) {
    RecordingTrace trace;
    return OpenKeyingRegister(kind, device, trace)->Problem();
  }
  std::string dir_;
};

// A missing path, a directory, a FIFO and a plain file: each names the
// device and the reason; "virtual" is no problem.
TEST_F(PortDevices, APortThatCannotKeyNamesTheDeviceAndTheReason) {
  const std::string fifo = dir_ + "/fifo", file = dir_ + "/file";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  const struct {
    PortKind kind;
    std::string device, problem;
  } cases[] = {
      {PortKind::kSerial, dir_ + "/ttyUSB7", dir_ + "/ttyUSB7: " + std::strerror(ENOENT)},
      {PortKind::kSerial, dir_, dir_ + ": " + std::strerror(EISDIR)},
      {PortKind::kSerial, fifo, fifo + ": no keying lines"},
      {PortKind::kSerial, file, file + ": no keying lines"},
      {PortKind::kParallel, dir_ + "/parport9", dir_ + "/parport9: " + std::strerror(ENOENT)},
      {PortKind::kParallel, file, file + ": no keying lines"},
      {PortKind::kSerial, "virtual", ""},
      {PortKind::kParallel, "virtual", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Problem(c.kind, c.device), c.problem) << c.device;
}

// No permission: a device the user may not open. Root may open anything, so
// the check runs as nobody in a child when the test runs as root.
TEST_F(PortDevices, APortWithoutPermissionSaysSo) {
  const std::string device = dir_ + "/ttyS9";
  ASSERT_EQ(::close(::open(device.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  ASSERT_EQ(::chmod(device.c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const std::string problem = Problem(PortKind::kSerial, device);
    [[maybe_unused]] auto n = ::write(pipeFds[1], problem.data(), problem.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string problem;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) problem.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not drop privileges";
  EXPECT_EQ(problem, device + ": " + std::strerror(EACCES));
}

// HUPCL makes the kernel drop DTR and RTS when the port's last descriptor
// closes, which it does for a SIGKILLed program too. A pty has no modem
// lines to show, so the test shows the flag the opening leaves on it.
TEST_F(PortDevices, TheSerialPortHangsUpOnLastCloseEvenAfterSigkill) {
  int master = -1, slave = -1;
  char name[64];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &t), 0);

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    int err = 0;
    OpenSerialLines(name, err);
    const char reason = static_cast<char>(err);
    [[maybe_unused]] auto n = ::write(ready[1], &reason, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char reason = 0;
  ASSERT_EQ(::read(ready[0], &reason, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  EXPECT_EQ(reason, ENOTTY) << "a pty has no modem-control lines to key";
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  EXPECT_NE(t.c_cflag & HUPCL, 0u);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace zelmor::testing
