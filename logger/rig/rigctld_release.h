#pragma once
// The last-resort release of a rigctld radio's PTT: an emergency hook (a
// run-time error, a crash signal, a stop) that finds the PTT on by CAT
// switches it off over a connection of its own, with calls that are safe in
// a signal handler. A radio opened directly has no such path: its protocol
// cannot be spoken safely from a handler.
#include <atomic>

#include "logger/rig/rig_setting.h"

namespace zelmor {

// Resolves rigctld's address now (no look-up is safe later) and registers
// the hook. Does nothing when the address cannot be resolved.
void ArmRigctldRelease(const RigSetting& setting);
// The flag the hook reads: the PTT is on by CAT. nullptr: nothing to release.
void SetRigctldReleasePtt(const std::atomic<bool>* pttOn);
// The hook itself (for tests): sends "T 0" when the flag is set.
void ReleaseRigctldPttNow();

}  // namespace zelmor
