#pragma once
// Saving while the logger waits: what used to be written only at quit is
// on disk soon after it changes, so a crash loses little. The work is done
// in the idle moments of the key wait, never inside a keystroke.
#include <chrono>
#include <functional>

#include "logger/core/contest_file.h"
#include "logger/core/logger_model.h"

namespace zelmor {

using AutoSaveClock = std::chrono::steady_clock;
// The operating time ticks on while the operator works: it is saved at most
// this often. A failed save is tried again after kAutoSaveRetry.
constexpr auto kOperatingTimeSaveEvery = std::chrono::seconds(60);
constexpr auto kAutoSaveRetry = std::chrono::seconds(30);

struct AutoSaveState {
  ContestData saved;  // the contest file as last written (or read)
  AutoSaveClock::time_point ticksSavedAt{}, retryAfter{};
};

// The state for a model whose contest file holds `model.contest` now.
AutoSaveState StartAutoSave(LoggerModel& model, AutoSaveClock::time_point now);

// One idle moment: the learnt calls merged into SP_CALL.DAT when there are
// new ones; the contest file rewritten when a message or setting changed,
// or the operating time moved and was last saved kOperatingTimeSaveEvery ago.
void AutoSaveNow(LoggerModel& model, AutoSaveState& state, AutoSaveClock::time_point now);

// The console's idle task for the logger, on the steady clock.
std::function<void()> MakeAutoSave(LoggerModel& model);

}  // namespace zelmor
