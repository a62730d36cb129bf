#pragma once
// The places the CapsLock state can be read from, tried in order: the
// first that can answer wins.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/console/keying.h"

namespace zelmor {

// The keyboard flags of the virtual console on `fd`; nothing when `fd` is
// not a virtual console.
std::unique_ptr<CapsLockSource> MakeConsoleCapsLock(int fd);
// The "*::capslock" LEDs under `ledDirectory` (on when any is lit); nothing
// when there is none. Read-only: the LED shows the lock, it does not set it.
std::unique_ptr<CapsLockSource> MakeLedCapsLock(const std::string& ledDirectory);
// Whatever `read` answers; cannot clear.
std::unique_ptr<CapsLockSource> MakeCallbackCapsLock(std::function<std::optional<bool>()> read);
// The first answer of `sources`, in order; Clear clears all that can.
std::unique_ptr<CapsLockSource> ChainCapsLock(std::vector<std::unique_ptr<CapsLockSource>> sources);

}  // namespace zelmor
