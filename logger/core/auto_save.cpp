#include "logger/core/auto_save.h"

#include <memory>

namespace zelmor {
namespace {

// The tick thread moves the operating time: the main thread copies the
// contest data under the tick lock.
ContestData Snapshot(LoggerModel& model) {
  auto guard = model.TickGuard();
  return model.contest;
}

std::uint32_t OperatingTicks(LoggerModel& model) {
  auto guard = model.TickGuard();
  return model.contest.OperatingTicks;
}

}  // namespace

AutoSaveState StartAutoSave(LoggerModel& model, AutoSaveClock::time_point now) {
  AutoSaveState state;
  state.saved = Snapshot(model);
  state.ticksSavedAt = now;
  return state;
}

void AutoSaveNow(LoggerModel& model, AutoSaveState& state, AutoSaveClock::time_point now) {
  if (now < state.retryAfter) return;
  bool failed = false;
  // Never waits on another logger's lock: it is tried again later.
  if (model.db.DbUnsaved) failed = SaveCallDatabase(model.db, std::chrono::milliseconds(0)) != 0;
  const bool settingsChanged = !SameSettings(model.contest, state.saved);
  const bool timeDue =
      now - state.ticksSavedAt >= kOperatingTimeSaveEvery && OperatingTicks(model) != state.saved.OperatingTicks;
  if (settingsChanged || timeDue) {
    ContestData written = Snapshot(model);
    if (WriteContestFile(model.ParFileName, written) == 0) {
      state.saved = std::move(written);
      state.ticksSavedAt = now;
    } else {
      failed = true;
    }
  }
  // A full disk stays full for a while: no use trying at every key.
  if (failed) state.retryAfter = now + kAutoSaveRetry;
}

std::function<void()> MakeAutoSave(LoggerModel& model) {
  auto state = std::make_shared<AutoSaveState>(StartAutoSave(model, AutoSaveClock::now()));
  return [&model, state] { AutoSaveNow(model, *state, AutoSaveClock::now()); };
}

}  // namespace zelmor
