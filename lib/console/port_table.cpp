#include "lib/console/port_table.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

namespace zelmor {
namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

template <std::size_t N>
void Fill(std::array<std::string, N>& slots, const char* prefix,
          const std::function<std::string(const std::string&)>& setting, std::vector<std::string> found) {
  std::sort(found.begin(), found.end());
  for (std::size_t i = 0; i < N; ++i) slots[i] = setting(prefix + std::to_string(i + 1));
  // Found devices fill the ports only when no port of this kind is named:
  // once the operator names one, the table is exactly what was named.
  bool anySetting = std::any_of(slots.begin(), slots.end(), [](const std::string& s) { return !s.empty(); });
  if (anySetting) return;
  for (std::size_t i = 0; i < N && i < found.size(); ++i) slots[i] = found[i];
}

}  // namespace

PortTable BuildPortTable(const std::function<std::string(const std::string&)>& setting,
                         const std::vector<std::string>& devices) {
  std::vector<std::string> serial, parallel;
  for (const auto& d : devices) {
    if (StartsWith(d, "/dev/ttyUSB") || StartsWith(d, "/dev/ttyACM")) serial.push_back(d);
    if (StartsWith(d, "/dev/parport")) parallel.push_back(d);
  }
  PortTable t;
  Fill(t.com, "ZELMOR_COM", setting, serial);
  Fill(t.lpt, "ZELMOR_LPT", setting, parallel);
  return t;
}

PortTable DiscoverPorts() {
  std::vector<std::string> devices;
  if (DIR* dir = ::opendir("/dev")) {
    while (dirent* e = ::readdir(dir)) devices.push_back(std::string("/dev/") + e->d_name);
    ::closedir(dir);
  }
  return BuildPortTable(
      [](const std::string& name) {
        const char* v = std::getenv(name.c_str());
        return std::string(v ? v : "");
      },
      devices);
}

}  // namespace zelmor
