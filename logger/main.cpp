// zelmor: the contest logger.
#include <cstdlib>
#include <optional>
#include <string>

#include "lib/console/clock.h"
#include "lib/console/fatal.h"
#include "lib/console/instance_lock.h"
#include "lib/console/port_table.h"
#include "lib/console/terminal_console.h"
#include "logger/commands/quit.h"
#include "logger/core/entry_loop.h"
#include "logger/core/startup.h"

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

  SystemClock clock;
  TerminalConsole console(clock);
  Logger logger(console, DiscoverPorts());
  // A closed terminal or a polite kill ends the run as a confirmed quit does.
  console.SetTerminationHandler([&logger](int) {
    if (!logger.ParFileName.empty() && !logger.table.slots.empty()) SaveAllAtQuit(logger);
    RunEmergencyHooks();
    std::_Exit(0);
  });
  StartLogger(logger, contest, lock);
  RunEntryLoop(logger);
  return 0;
}
