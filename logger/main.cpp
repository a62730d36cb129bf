// zelmor: the contest logger.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "lib/console/clock.h"
#include "lib/console/fatal.h"
#include "lib/console/files.h"
#include "lib/console/instance_lock.h"
#include "lib/console/port_table.h"
#include "lib/console/signals.h"
#include "lib/console/terminal_console.h"
#include "logger/commands/quit.h"
#include "logger/core/entry_loop.h"
#include "logger/core/startup.h"
#include "logger/keyer/keyer.h"
#include "logger/rig/rig_startup.h"

namespace {

// Runs the logger on the terminal; the terminal is restored when this
// returns, whichever way the run ended.
zelmor::StartResult RunLogger(const std::optional<std::string>& contest, zelmor::InstanceLock& lock) {
  using namespace zelmor;
  SystemClock clock;
  // Declared first, so it outlives the keyer and the ports that report to it.
  std::unique_ptr<KeyingTrace> trace = OpenKeyingTrace();
  TerminalConsole console(clock);
  Logger logger(console, DiscoverPorts());
  StartRig(logger, std::getenv("ZELMOR_RIG"), WakeKeyWait);
  KeyerMachine machine;
  machine.openRegister = [&trace](PortKind kind, const std::string& device) {
    return OpenKeyingRegister(kind, device, *trace);
  };
  machine.tone = OpenToneOutput(*trace);
  machine.capsLock = OpenCapsLock([&console]() -> std::optional<bool> {
    return console.CapsLockReported();
  });
  machine.ticker = MakeTicker();
  machine.catPtt = RigPttSwitch(logger);
  console.SetToneOutput(machine.tone.get());
  CreateKeyer(logger, std::move(machine));
  // A closed terminal or a polite kill ends the run as a confirmed quit
  // does, once there is a contest file to keep: one left in the set-up
  // screen is abandoned as Esc abandons it.
  console.SetTerminationHandler([&logger](int) {
    if (!logger.ParFileName.empty() && !logger.table.slots.empty() && FileExists(logger.ParFileName))
      SaveAllAtQuit(logger);
    RunEmergencyHooks();
    StopRig(logger);  // the PTT by CAT, after the keying lines
    std::_Exit(0);
  });
  const StartResult result = StartLogger(logger, contest, lock);
  if (result == StartResult::kRun) RunEntryLoop(logger);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zelmor;
  SetProgramName("zelmor");
  InstanceLock lock;
  std::optional<std::string> contest;
  if (argc > 1) {
    // The name becomes a file name: it passes the test a typed name passes.
    contest = ContestNameFromArgument(argv[1]);
    if (!ValidContestName(*contest)) FatalMessage(std::string("invalid contest name: ") + argv[1]);
    if (!lock.Acquire("zelmor", *contest)) FatalMessage(*contest + ": the contest is open in another zelmor");
  }
  if (RunLogger(contest, lock) == StartResult::kAborted) {
    // The set-up screen's farewell, where it stays readable: on the
    // terminal's own screen, after the program's screen is gone.
    std::fputs("Program aborted by user...\n", stdout);
  }
  return 0;
}
