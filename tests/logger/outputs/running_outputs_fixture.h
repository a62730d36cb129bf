#pragma once
// The prepared log of the output writers' tests, held by a running logger on
// a scripted console: for the dialogs and commands that call the writers.
#include "lib/console/scripted_console.h"
#include "logger/keyer/logger.h"
#include "tests/logger/outputs/outputs_fixture.h"

namespace zelmor::testing {

struct OnRunningLogger {
  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console_{clock_};
  Logger logger_{console_, PortTable{}};
};
using RunningOutputsTest = PreparedLogTest<OnRunningLogger>;

}  // namespace zelmor::testing
