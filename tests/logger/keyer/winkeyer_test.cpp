// The WinKeyer back-end against a protocol emulator on a pseudo-terminal:
// the bytes on the wire for host open, speed, text, clear buffer and host
// close, the XOFF flow control and the echo.
#include "logger/keyer/winkeyer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "lib/console/fatal.h"
#include "tests/logger/keyer/winkeyer_emulator.h"

namespace zelmor::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool Contains(const Bytes& wire, const Bytes& part) {
  return std::search(wire.begin(), wire.end(), part.begin(), part.end()) != wire.end();
}
bool EndsWith(const Bytes& wire, const Bytes& part) {
  return wire.size() >= part.size() && std::equal(part.begin(), part.end(), wire.end() - static_cast<long>(part.size()));
}

std::unique_ptr<WinKeyer> Open(const WinKeyerEmulator& emulator) {
  OpenedKeyer opened = OpenWinKeyer(emulator.Device());
  EXPECT_EQ(opened.problem, "");
  return std::unique_ptr<WinKeyer>(static_cast<WinKeyer*>(opened.backEnd.release()));
}

TEST(WinKeyerTest, HostOpenTakesTheVersionAndSetsEchoAndPttTiming) {
  WinKeyerEmulator emulator;
  auto keyer = Open(emulator);
  ASSERT_TRUE(keyer);
  EXPECT_EQ(keyer->Version(), WinKeyerEmulator::kVersion);
  EXPECT_TRUE(emulator.HostOpen());
  keyer->Speed(22);
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Speed() == 22; }));
  EXPECT_EQ(emulator.Wire(), (Bytes{0x00, 0x02, 0x0E, 0x04, 0x04, 5, 5, 0x02, 22}));
}

TEST(WinKeyerTest, TextIsSentAndEchoedAndASpeedInsideItTakesItsPlace) {
  WinKeyerEmulator emulator;
  auto keyer = Open(emulator);
  ASSERT_TRUE(keyer);
  keyer->Speed(22);
  for (char c : std::string("5NN")) keyer->Send(c);
  keyer->Speed(32);
  for (char c : std::string(" TT7")) keyer->Send(c);
  ASSERT_TRUE(emulator.WaitFor([&] { return keyer->Echoed() == "5NN TT7"; })) << keyer->Echoed();
  EXPECT_EQ(emulator.Sent(), "5NN TT7");
  EXPECT_TRUE(Contains(emulator.Wire(), {'N', 0x1C, 32, ' '})) << "the change travels with the text";
  // Once the keyer is idle its own speed is the one asked for.
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Speed() == 32; }));
}

TEST(WinKeyerTest, TextWaitsWhileTheKeyerSaysItsBufferIsNearlyFull) {
  WinKeyerEmulator emulator(/*charMs=*/10, /*xoffAt=*/4);
  auto keyer = Open(emulator);
  ASSERT_TRUE(keyer);
  const std::string text = "CQ CQ TEST SP9ZZZ SP9ZZZ TEST";
  for (char c : text) {
    keyer->Send(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Sent() == text; })) << emulator.Sent();
  EXPECT_TRUE(emulator.Xoffed());
  EXPECT_EQ(emulator.TextWhileXoff(), 0);
}

TEST(WinKeyerTest, AnAbortClearsTheBufferAndDropsWhatWasHeldBack) {
  WinKeyerEmulator emulator(/*charMs=*/50, /*xoffAt=*/3);
  auto keyer = Open(emulator);
  ASSERT_TRUE(keyer);
  for (char c : std::string("CQ CQ CQ TEST")) keyer->Send(c);
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Xoffed(); }));
  keyer->Abort();
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Clears() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(emulator.Buffered(), 0u);
  EXPECT_LT(emulator.Sent().size(), 5u) << emulator.Sent();
}

TEST(WinKeyerTest, ClosingClearsTheBufferAndClosesTheHost) {
  WinKeyerEmulator emulator;
  Open(emulator).reset();
  ASSERT_TRUE(emulator.WaitFor([&] { return !emulator.HostOpen(); }));
  EXPECT_TRUE(EndsWith(emulator.Wire(), {0x0A, 0x00, 0x03}));
}

// A way out past the orderly close (a signal, a run-time error): the
// emergency release clears the buffer and closes the host.
TEST(WinKeyerTest, TheEmergencyReleaseClearsAndClosesTheHost) {
  WinKeyerEmulator emulator(/*charMs=*/100);
  const pid_t child = ::fork();
  if (child == 0) {
    OpenedKeyer opened = OpenWinKeyer(emulator.Device());
    if (!opened.backEnd) ::_exit(2);
    for (char c : std::string("CQ TEST")) opened.backEnd->Send(c);
    RunEmergencyHooks();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(emulator.WaitFor([&] { return !emulator.HostOpen(); }));
  EXPECT_TRUE(EndsWith(emulator.Wire(), {0x0A, 0x00, 0x03}));
  EXPECT_EQ(emulator.Buffered(), 0u);
}

// A stop (SIGTSTP) releases as every way out does, and until SIGCONT a tick
// that still runs hands over nothing; then the keyer is taken up again and
// keys.
TEST(WinKeyerTest, AfterAStopTheHostIsOpenedAgainAndKeys) {
  WinKeyerEmulator emulator;
  auto keyer = Open(emulator);
  ASSERT_TRUE(keyer);
  keyer->Speed(26);
  RunEmergencyStage(EmergencyStage::kKeyingLines);
  ASSERT_TRUE(emulator.WaitFor([&] { return !emulator.HostOpen(); }));
  keyer->Send('T');
  keyer->Abort();
  ::usleep(100'000);
  EXPECT_TRUE(EndsWith(emulator.Wire(), {0x0A, 0x00, 0x03})) << "written after the release";
  keyer->Resume();
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.HostOpen(); }));
  keyer->Send('E');
  ASSERT_TRUE(emulator.WaitFor([&] { return keyer->Echoed() == "E"; })) << keyer->Echoed();
  EXPECT_TRUE(Contains(emulator.Wire(), {0x0A, 0x00, 0x03, 0x00, 0x02, 0x0E, 0x04, 0x04, 5, 5, 0x02, 26}));
}

TEST(WinKeyerTest, ADeviceThatDoesNotAnswerIsSaidSo) {
  EXPECT_EQ(OpenWinKeyer("/dev/null").problem, "not a serial device");
  EXPECT_EQ(OpenWinKeyer("/nonexistent/wk").problem, "No such file or directory");
  // A pty with nobody on the other end answers nothing.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ::grantpt(master);
  ::unlockpt(master);
  EXPECT_EQ(OpenWinKeyer(::ptsname(master)).problem, "no WinKeyer answers");
  ::close(master);
}

}  // namespace
}  // namespace zelmor::testing
