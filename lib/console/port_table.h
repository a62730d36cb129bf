#pragma once
// The machine's serial and parallel ports, with the DOS base addresses that
// contest files store. A port exists when a device is mapped to it:
// ZELMOR_COM1..4 and ZELMOR_LPT1..3 name a device path or "virtual";
// without settings COM1.. are the USB serial adapters and LPT1.. the
// parallel port devices, in name order. /dev/ttyS* is used only when named.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelmor {

constexpr std::array<std::uint16_t, 4> kComBases = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr std::array<std::uint16_t, 3> kLptBases = {0x378, 0x278, 0x3BC};
constexpr const char* kVirtualPort = "virtual";

struct PortTable {
  std::array<std::string, 4> com;  // device of COMn, empty when absent
  std::array<std::string, 3> lpt;  // device of LPTn, empty when absent
};

// Builds the table from settings (name -> value, empty when unset) and the
// device paths found under /dev.
PortTable BuildPortTable(const std::function<std::string(const std::string&)>& setting,
                         const std::vector<std::string>& devices);
// The table of this machine: the environment and /dev.
PortTable DiscoverPorts();

}  // namespace zelmor
