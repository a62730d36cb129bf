/*
 * Opens keying registers on the "virtual" device and on devices that cannot carry keying lines,
 * then checks what each write reads back and traces. Every written value reads back unchanged, but
 * the RecordingTrace gets an event only when the KEY or PTT line changes, with PTT raised before
 * KEY and dropped after it. Serial lines are active high, and parallel lines are active low
 * relative to kParallelIdleControl. The emergency keying-lines stage releases only the most
 * recently opened register, writes made after it are stored but not traced until
 * ResumeKeyingLines, and destroying a register idles its lines and unbinds it.
 */
#include "lib/console/keying_register.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/console/fatal.h"
#include "lib/console/keying_port.h"
#include "tests/lib/console/recording_trace.h"
#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

using Events = std::vector<std::string>;

// Register values of the two port types, from their bit layouts.
constexpr std::uint8_t kSerialKey = 0x01, kSerialPtt = 0x02, kSerialOut2 = 0x08;
// Parallel values are derived from the library's idle control byte, so they follow it if it
// changes.
constexpr std::uint8_t kLptIdle = kParallelIdleControl;
// Active low: clearing bit 0x08 keys, clearing 0x02 raises PTT, and clearing 0x0A does both, while
// setting 0x01 touches only the strobe.
constexpr std::uint8_t kLptKey = kLptIdle & ~0x08, kLptPtt = kLptIdle & ~0x02;
constexpr std::uint8_t kLptBoth = kLptIdle & ~0x0A, kLptStrobe = kLptIdle | 0x01;

// writes are register values applied in order; expected is the full list of trace events they must
// produce.
struct WriteCase {
  const char* name;
  PortKind kind;
  std::vector<std::uint8_t> writes;
  Events expected;
};

// The "both at once" rows show the ordering rule: one write raising both lines traces PTT 1 before
// KEY 1, and one write dropping both traces KEY 0 before PTT 0.
const std::vector<WriteCase> kWriteCases = {
    {"serial key alone", PortKind::kSerial, {kSerialKey, 0}, {"KEY 1", "KEY 0"}},
    {"serial PTT then key", PortKind::kSerial,
     {kSerialPtt, kSerialPtt | kSerialKey, kSerialPtt, 0}, {"PTT 1", "KEY 1", "KEY 0", "PTT 0"}},
    {"serial repeats are not traced", PortKind::kSerial,
     {kSerialKey, kSerialKey, kSerialKey, 0, 0}, {"KEY 1", "KEY 0"}},
    {"serial OUT2 is no keying line", PortKind::kSerial, {kSerialOut2, 0}, {}},
    {"serial both at once: PTT first on, last off", PortKind::kSerial,
     {kSerialKey | kSerialPtt, 0}, {"PTT 1", "KEY 1", "KEY 0", "PTT 0"}},
    {"parallel lines are active low", PortKind::kParallel, {kLptKey, kLptIdle}, {"KEY 1", "KEY 0"}},
    {"parallel PTT then key", PortKind::kParallel, {kLptPtt, kLptBoth, kLptPtt, kLptIdle},
     {"PTT 1", "KEY 1", "KEY 0", "PTT 0"}},
    {"parallel strobe is no keying line", PortKind::kParallel, {kLptStrobe, kLptIdle}, {}},
};

// Every value must read back exactly, including OUT2 and strobe bits that trace nothing, so the
// register stores the whole byte and not just the keying lines.
TEST(KeyingRegister, TracesEveryChangeOfKeyAndPttOnly) {
  for (const auto& c : kWriteCases) {
    testing::RecordingTrace trace;
    auto reg = OpenKeyingRegister(c.kind, "virtual", trace);
    for (std::uint8_t value : c.writes) {
      reg->Write(value);
      EXPECT_EQ(reg->Read(), value) << c.name;
    }
    EXPECT_EQ(trace.Take(), c.expected) << c.name;
  }
}

// A freshly opened register has neither line on, already equals its own idle form, and traces
// nothing when it opens.
TEST(KeyingRegister, StartsWithTheLinesIdle) {
  for (PortKind kind : {PortKind::kSerial, PortKind::kParallel}) {
    testing::RecordingTrace trace;
    auto reg = OpenKeyingRegister(kind, "virtual", trace);
    EXPECT_FALSE(KeyDown(kind, reg->Read()));
    EXPECT_FALSE(PttOn(kind, reg->Read()));
    EXPECT_EQ(reg->Read(), IdleRegister(kind, reg->Read()));
    EXPECT_TRUE(trace.Take().empty());
  }
}

// Every device that cannot carry keying lines leaves a register that keeps
// its value and traces, driving nothing: nothing here stops the program.
class KeyingFallback : public testing::InWorkDir {
 protected:
  // Opens a pseudo-terminal master and keeps the slave's path, and creates an empty plain file.
  // Both are devices that exist but have no keying lines.
  void SetUp() override {
    InWorkDir::SetUp();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    ptyPath_ = ::ptsname(master_);
    Put("plain-file", "");
  }
  void TearDown() override {
    ::close(master_);
    InWorkDir::TearDown();
  }
  int master_ = -1;
  std::string ptyPath_;
};

// Each case, including an empty name and a missing path, must give a PortRegister that drives no
// device yet still stores the value and traces "KEY 1".
TEST_F(KeyingFallback, DevicesWithoutLinesGiveAVirtualRegister) {
  const std::string plain = (WorkDir() / "plain-file").string();
  const std::string missing = (WorkDir() / "no-such-device").string();
  struct Case {
    PortKind kind;
    std::string device;
  };
  const std::vector<Case> cases = {
      {PortKind::kSerial, "virtual"},   {PortKind::kSerial, ""},
      {PortKind::kSerial, ptyPath_},    {PortKind::kSerial, plain},
      {PortKind::kSerial, missing},     {PortKind::kParallel, "virtual"},
      {PortKind::kParallel, ptyPath_},  {PortKind::kParallel, plain},
      {PortKind::kParallel, missing},
  };
  for (const auto& c : cases) {
    testing::RecordingTrace trace;
    auto reg = OpenKeyingRegister(c.kind, c.device, trace);
    auto* port = dynamic_cast<PortRegister*>(reg.get());
    ASSERT_NE(port, nullptr) << c.device;
    EXPECT_FALSE(port->DrivesDevice()) << c.device;
    // Keyed means bit 0x01 set on serial and the active-low key value on parallel.
    const std::uint8_t keyed = c.kind == PortKind::kSerial ? kSerialKey : kLptKey;
    reg->Write(keyed);
    EXPECT_EQ(reg->Read(), keyed) << c.device;
    EXPECT_EQ(trace.Take(), Events{"KEY 1"}) << c.device;
  }
}

// open returns the lowest free descriptor. If the refused pty stayed open, it would hold the
// number /dev/null got the first time, and the second open would get a different one.
TEST_F(KeyingFallback, AFailedSerialOpenLeavesTheDeviceClosed) {
  // A device refused is closed again: no descriptor is left behind.
  testing::RecordingTrace trace;
  const int before = ::open("/dev/null", O_RDONLY);
  ::close(before);
  { auto reg = OpenKeyingRegister(PortKind::kSerial, ptyPath_, trace); }
  const int after = ::open("/dev/null", O_RDONLY);
  ::close(after);
  EXPECT_EQ(after, before);
}

// active is the register value before the release; expected lists the events the release must
// trace.
struct ReleaseCase {
  const char* name;
  PortKind kind;
  std::uint8_t active;
  Events expected;
};

// A release traces only the lines that were on, KEY 0 before PTT 0. OUT2 and strobe bits add no
// events, and an idle register traces nothing.
const std::vector<ReleaseCase> kReleaseCases = {
    {"serial key and PTT", PortKind::kSerial, kSerialKey | kSerialPtt | kSerialOut2,
     {"KEY 0", "PTT 0"}},
    {"serial PTT only", PortKind::kSerial, kSerialPtt, {"PTT 0"}},
    {"serial idle", PortKind::kSerial, 0, {}},
    {"parallel key and PTT with strobe", PortKind::kParallel, kLptBoth | 0x01, {"KEY 0", "PTT 0"}},
    {"parallel key only", PortKind::kParallel, kLptKey, {"KEY 0"}},
    {"parallel idle", PortKind::kParallel, kLptIdle, {}},
};

TEST(KeyingRelease, EmergencyHookPutsTheBoundLinesIdle) {
  for (const auto& c : kReleaseCases) {
    testing::RecordingTrace trace;
    auto reg = OpenKeyingRegister(c.kind, "virtual", trace);
    reg->Write(c.active);
    trace.Take();
    // Releases the most recently opened register, which here is this case's own.
    RunEmergencyStage(EmergencyStage::kKeyingLines);
    EXPECT_EQ(trace.Take(), c.expected) << c.name;
    EXPECT_EQ(reg->Read(), IdleRegister(c.kind, c.active)) << c.name;
    EXPECT_FALSE(KeyDown(c.kind, reg->Read())) << c.name;
    EXPECT_FALSE(PttOn(c.kind, reg->Read())) << c.name;
    // The release state is global, so it is cleared before the next case opens its register.
    ResumeKeyingLines();
  }
}

// After a release, writes are still stored and read back but trace nothing. Once resumed,
// rewriting the same value traces PTT 1 and KEY 1, so the traced line state was left idle by the
// release.
TEST(KeyingRelease, ReleasedLinesStayIdleUntilResumed) {
  testing::RecordingTrace trace;
  auto reg = OpenKeyingRegister(PortKind::kSerial, "virtual", trace);
  RunEmergencyStage(EmergencyStage::kKeyingLines);
  reg->Write(kSerialKey | kSerialPtt);  // a tick still running on the way out
  EXPECT_EQ(reg->Read(), kSerialKey | kSerialPtt);
  EXPECT_TRUE(trace.Take().empty());
  ResumeKeyingLines();
  reg->Write(kSerialKey | kSerialPtt);
  EXPECT_EQ(trace.Take(), (Events{"PTT 1", "KEY 1"}));
}

// Opening a second register takes over the binding. The emergency stage idles only the new one and
// leaves the old register's key line as it was.
TEST(KeyingRelease, OnlyTheRegisterOpenedLastIsBound) {
  testing::RecordingTrace oldTrace, newTrace;
  auto oldReg = OpenKeyingRegister(PortKind::kSerial, "virtual", oldTrace);
  auto newReg = OpenKeyingRegister(PortKind::kParallel, "virtual", newTrace);
  oldReg->Write(kSerialKey);
  newReg->Write(kLptKey);
  oldTrace.Take();
  newTrace.Take();
  RunEmergencyStage(EmergencyStage::kKeyingLines);
  EXPECT_TRUE(oldTrace.Take().empty());
  EXPECT_EQ(newTrace.Take(), Events{"KEY 0"});
  ResumeKeyingLines();
}

// Destroying a register traces its lines going idle, KEY 0 then PTT 0, and the later emergency
// stage finds nothing bound to release.
TEST(KeyingRelease, AClosedRegisterLeavesItsLinesIdleAndIsNoLongerBound) {
  testing::RecordingTrace trace;
  auto reg = OpenKeyingRegister(PortKind::kSerial, "virtual", trace);
  reg->Write(kSerialKey | kSerialPtt);
  trace.Take();
  reg.reset();
  EXPECT_EQ(trace.Take(), (Events{"KEY 0", "PTT 0"}));
  RunEmergencyStage(EmergencyStage::kKeyingLines);  // must not touch the closed one
  EXPECT_TRUE(trace.Take().empty());
}

}  // namespace
}  // namespace zelmor
