#include "logger/keyer/keyer.h"

#include "logger/keyer/lines.h"
#include "logger/keyer/timing.h"

namespace zelmor {

Keyer::Keyer(KeyerMachine m, std::mutex& lock) : mutex(lock), machine(std::move(m)) { SetTimingHeld(*this, CwSpeed); }

Keyer::~Keyer() {
  // The ticks capture the logger; they end before anything they read goes.
  if (machine.ticker) machine.ticker->Stop();
  std::lock_guard lock(mutex);
  if (backEnd) backEnd->Abort();
  ReleaseLinesHeld(*this);
  if (machine.tone) machine.tone->Off();
}

void CreateKeyer(Logger& logger, KeyerMachine machine) {
  if (machine.capsLock) machine.capsLock->Clear();
  logger.keyer = std::make_shared<Keyer>(std::move(machine), logger.tickMutex);
  // Esc stops the transmission in every prompt, not only in the entry
  // fields: a name prompt must not let the CQ loop key on.
  logger.console.SetEscapeAction([&logger] {
    if (logger.keyer) StopKeying(logger);
  });
}

std::unique_lock<std::mutex> LockKeyer(Logger& logger) { return std::unique_lock<std::mutex>(logger.tickMutex); }

}  // namespace zelmor
