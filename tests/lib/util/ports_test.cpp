/*
 * Tests BuildPortTable and the count and base-address helpers. BuildPortTable fills four COM and
 * three LPT slots from ZELMOR_COMn and ZELMOR_LPTn settings, read through a lookup callback, or
 * otherwise from the device list. Without settings, /dev/ttyACM* and /dev/ttyUSB* devices fill COM
 * slots and /dev/parport* devices fill LPT slots in sorted name order, and other devices are
 * skipped. /dev/ttyS* ports appear only when named in a setting, and "virtual" makes a port
 * present with no device behind it. Counts run up to the highest filled slot, and empty or
 * out-of-range slots have base 0.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lib/console/port_table.h"
#include "lib/util/ports.h"

namespace zelmor {
namespace {

// The lookup returns an empty string for any unset name.
PortTable Build(const std::map<std::string, std::string>& settings,
                const std::vector<std::string>& devices) {
  return BuildPortTable(
      [&](const std::string& name) {
        auto it = settings.find(name);
        return it == settings.end() ? std::string() : it->second;
      },
      devices);
}

TEST(PortTable, WithoutSettingsUsbSerialAndParallelDevicesInNameOrder) {
  const PortTable t = Build({}, {"/dev/ttyS0", "/dev/ttyUSB1", "/dev/null", "/dev/parport1",
                                 "/dev/ttyACM0", "/dev/tty", "/dev/ttyUSB0", "/dev/parport0"});
  // Sorting puts ttyACM0 before the ttyUSB devices; /dev/null, /dev/tty and /dev/ttyS0 are left
  // out.
  EXPECT_EQ(t.com, (std::array<std::string, 4>{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", ""}));
  EXPECT_EQ(t.lpt, (std::array<std::string, 3>{"/dev/parport0", "/dev/parport1", ""}));
}

TEST(PortTable, ExtraDevicesBeyondTheLastPortAreLeftOut) {
  const PortTable t = Build({}, {"/dev/ttyUSB4", "/dev/ttyUSB3", "/dev/ttyUSB2", "/dev/ttyUSB1",
                                 "/dev/ttyUSB0", "/dev/parport3", "/dev/parport2", "/dev/parport1",
                                 "/dev/parport0"});
  // With more devices than slots, the sorted list is cut after the fourth COM and third LPT
  // device.
  EXPECT_EQ(t.com.back(), "/dev/ttyUSB3");
  EXPECT_EQ(t.lpt.back(), "/dev/parport2");
}

TEST(PortTable, SystemSerialPortsOnlyWhenNamed) {
  const std::vector<std::string> devices = {"/dev/ttyS0", "/dev/ttyS1"};
  EXPECT_EQ(ComPortCount(Build({}, devices)), 0);
  const PortTable named = Build({{"ZELMOR_COM2", "/dev/ttyS1"}}, devices);
  // A named port goes only into its own slot (COM2 here), leaving COM1 empty.
  EXPECT_EQ(named.com, (std::array<std::string, 4>{"", "/dev/ttyS1", "", ""}));
}

TEST(PortTable, VirtualPortExistsWithoutADevice) {
  const PortTable t = Build({{"ZELMOR_COM1", "virtual"}, {"ZELMOR_LPT3", "virtual"}}, {});
  EXPECT_EQ(t.com[0], kVirtualPort);
  EXPECT_EQ(ComPortCount(t), 1);
  EXPECT_EQ(ComPortBase(t, 1), 0x3F8);
  EXPECT_EQ(LptPortCount(t), 3);
  // LPT3 alone makes the count 3, because counts reach the highest filled slot.
  EXPECT_EQ(LptPortBase(t, 3), 0x3BC);
}

TEST(PortCounts, NoPortsAtAll) {
  const PortTable none;
  EXPECT_EQ(ComPortCount(none), 0);
  EXPECT_EQ(LptPortCount(none), 0);
  EXPECT_EQ(ComPortBase(none, 1), 0);
  EXPECT_EQ(LptPortBase(none, 1), 0);
}

TEST(PortCounts, CountReachesTheHighestPortAndGapsReadAsZero) {
  PortTable t;
  t.com = {"/dev/ttyUSB0", "", "", "virtual"};
  t.lpt = {"", "/dev/parport0", ""};
  EXPECT_EQ(ComPortCount(t), 4);
  EXPECT_EQ(LptPortCount(t), 2);
  // Expected bases by slot; an empty slot reads 0 even below a filled one.
  const std::uint16_t com[] = {0x3F8, 0, 0, 0x2E8};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(ComPortBase(t, n), com[n - 1]) << "COM" << n;
  const std::uint16_t lpt[] = {0, 0x278, 0};
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(LptPortBase(t, n), lpt[n - 1]) << "LPT" << n;
}

TEST(PortCounts, EveryPortHasItsDosBase) {
  PortTable t;
  t.com = {"a", "b", "c", "d"};
  t.lpt = {"a", "b", "c"};
  EXPECT_EQ(ComPortBase(t, 1), 0x3F8);
  EXPECT_EQ(ComPortBase(t, 2), 0x2F8);
  EXPECT_EQ(ComPortBase(t, 3), 0x3E8);
  EXPECT_EQ(ComPortBase(t, 4), 0x2E8);
  EXPECT_EQ(LptPortBase(t, 1), 0x378);
  EXPECT_EQ(LptPortBase(t, 2), 0x278);
  EXPECT_EQ(LptPortBase(t, 3), 0x3BC);
  // Numbers outside the table are absent ports, not a crash.
  EXPECT_EQ(ComPortBase(t, 0), 0);
  EXPECT_EQ(ComPortBase(t, 5), 0);
  EXPECT_EQ(LptPortBase(t, 4), 0);
}

}  // namespace
}  // namespace zelmor
