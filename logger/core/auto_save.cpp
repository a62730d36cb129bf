#include "logger/core/auto_save.h"

#include <memory>

namespace zelmor {
namespace {

// The tick thread moves the operating time: the main thread copies the
// contest data under the tick lock.
ContestData Snapshot(Logger& logger) {
  auto guard = logger.TickGuard();
  return logger.contest;
}

std::uint32_t OperatingTicks(Logger& logger) {
  auto guard = logger.TickGuard();
  return logger.contest.OperatingTicks;
}

}  // namespace

AutoSaveState StartAutoSave(Logger& logger, AutoSaveClock::time_point now) {
  AutoSaveState state;
  state.saved = Snapshot(logger);
  state.ticksSavedAt = now;
  return state;
}

void AutoSaveNow(Logger& logger, AutoSaveState& state, AutoSaveClock::time_point now) {
  if (now < state.retryAfter) return;
  bool failed = false;
  // Never waits on another logger's lock: it is tried again later.
  if (logger.db.DbUnsaved) failed = SaveCallDatabase(logger.db, std::chrono::milliseconds(0)) != 0;
  const bool settingsChanged = !SameSettings(logger.contest, state.saved);
  const bool timeDue =
      now - state.ticksSavedAt >= kOperatingTimeSaveEvery && OperatingTicks(logger) != state.saved.OperatingTicks;
  if (settingsChanged || timeDue) {
    ContestData written = Snapshot(logger);
    if (WriteContestFile(logger.ParFileName, written) == 0) {
      state.saved = std::move(written);
      state.ticksSavedAt = now;
    } else {
      failed = true;
    }
  }
  // A full disk stays full for a while: no use trying at every key.
  if (failed) state.retryAfter = now + kAutoSaveRetry;
}

std::function<void()> MakeAutoSave(Logger& logger) {
  auto state = std::make_shared<AutoSaveState>(StartAutoSave(logger, AutoSaveClock::now()));
  return [&logger, state] { AutoSaveNow(logger, *state, AutoSaveClock::now()); };
}

}  // namespace zelmor
