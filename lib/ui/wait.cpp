#include "lib/ui/wait.h"

#include <cstdint>

namespace zelmor {

void WaitMs(Console& console, int ms) {
  if (ms <= 0) return;
  // The BIOS wait takes a 32-bit count of microseconds, so a wait beyond
  // about 71 minutes wraps round; keep that, callers were written against it.
  const std::uint32_t micros = static_cast<std::uint32_t>(ms) * 1000u;
  console.Delay(static_cast<int>(micros / 1000u));
}

}  // namespace zelmor
