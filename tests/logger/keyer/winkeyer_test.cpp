// The WinKeyer back-end against a protocol emulator on a pseudo-terminal:
// the bytes on the wire for host open, speed, text, clear buffer and host
// close, the XOFF flow control and the echo; and a keyer that goes away,
// floods the line or holds XOFF.
#include "logger/keyer/winkeyer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>

#include "lib/console/fatal.h"
#include "tests/logger/keyer/winkeyer_emulator.h"
#include "tests/support/work_dir.h"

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

// The faults: what the link says of each, what it costs, and the way back.
class WinKeyerFaultTest : public InWorkDir {
 protected:
  static constexpr WinKeyerWatch kQuick{std::chrono::milliseconds(100), std::chrono::milliseconds(300), 1000};

  std::unique_ptr<WinKeyer> Open(const std::string& device) {
    OpenedKeyer opened = OpenWinKeyer(device, [this] { ++changes_; }, kQuick);
    EXPECT_EQ(opened.problem, "");
    return std::unique_ptr<WinKeyer>(static_cast<WinKeyer*>(opened.backEnd.release()));
  }
  // The process's CPU time (all threads) in seconds.
  static double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  // The process's resident memory in kB.
  static long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    long kb = 0;
    while (status >> word)
      if (word == "VmRSS:" && status >> kb) break;
    return kb;
  }
  template <typename Done>
  static bool WaitFor(Done done, int ms = 5000) {
    for (int i = 0; i < ms / 10 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }

  std::atomic<int> changes_{0};
};

TEST_F(WinKeyerFaultTest, AKeyerUnpluggedMidMessageIsSaidSoCostsNoCpuAndIsTakenUpAgain) {
  WinKeyerEmulator emulator(/*charMs=*/60);
  const std::string device = emulator.LinkAt((WorkDir() / "wk").string());
  auto keyer = Open(device);
  ASSERT_TRUE(keyer);
  keyer->Speed(24);
  for (char c : std::string("CQ CQ TEST")) keyer->Send(c);
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Sent().size() >= 2; }));
  emulator.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !keyer->Problem().empty(); })) << "the loss goes unnoticed";
  EXPECT_EQ(keyer->Problem().substr(0, 6), "gone (") << keyer->Problem();
  EXPECT_GE(changes_.load(), 1) << "the main thread is not woken";
  // Gone, it is looked for a few times a second, not read in a loop.
  const double before = CpuSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LT(CpuSeconds() - before, 0.15);
  keyer->Send('T');  // lost with the keyer, harmlessly
  const std::size_t wireBefore = emulator.Wire().size();
  emulator.Plug();
  ASSERT_TRUE(WaitFor([&] { return keyer->Problem().empty(); })) << keyer->Problem();
  EXPECT_TRUE(emulator.HostOpen());
  EXPECT_EQ(emulator.HostOpens(), 2);
  const Bytes wire = emulator.Wire();
  EXPECT_EQ(Bytes(wire.begin() + static_cast<std::ptrdiff_t>(wireBefore), wire.end()),
            (Bytes{0x00, 0x02, 0x0E, 0x04, 0x04, 5, 5, 0x02, 24}))
      << "set up again at the speed last asked for";
  keyer->Send('E');
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Sent().back() == 'E'; })) << emulator.Sent();
}

TEST_F(WinKeyerFaultTest, AKeyerThatFloodsTheLineIsSaidSoAndCostsNoMoreMemory) {
  WinKeyerEmulator emulator;
  auto keyer = Open(emulator.Device());
  ASSERT_TRUE(keyer);
  const long before = ResidentKb();
  emulator.Flood(true);
  ASSERT_TRUE(WaitFor([&] { return !keyer->Problem().empty(); }));
  EXPECT_EQ(keyer->Problem(), "floods the line");
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_LT(ResidentKb() - before, 8 * 1024) << "kB more after 3 s of flood";
  EXPECT_LE(keyer->Echoed().size(), 256u);
  emulator.Flood(false);
  EXPECT_TRUE(WaitFor([&] { return keyer->Problem().empty(); })) << keyer->Problem();
}

TEST_F(WinKeyerFaultTest, AKeyerHeldInXoffIsSaidSoAndKeysOnWhenItLetsGo) {
  WinKeyerEmulator emulator(/*charMs=*/10);
  auto keyer = Open(emulator.Device());
  ASSERT_TRUE(keyer);
  emulator.HoldXoff(true);
  for (char c : std::string("CQ TEST")) keyer->Send(c);
  ASSERT_TRUE(WaitFor([&] { return !keyer->Problem().empty(); })) << "XOFF for ever goes unnoticed";
  EXPECT_EQ(keyer->Problem(), "stuck in XOFF, sends nothing");
  EXPECT_EQ(emulator.Sent(), "");
  emulator.HoldXoff(false);
  ASSERT_TRUE(emulator.WaitFor([&] { return emulator.Sent() == "CQ TEST"; })) << emulator.Sent();
  EXPECT_TRUE(WaitFor([&] { return keyer->Problem().empty(); })) << keyer->Problem();
}

}  // namespace
}  // namespace zelmor::testing
