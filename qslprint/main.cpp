// zelmorqsl: prints QSL labels for the QSOs of a contest log.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lib/console/clock.h"
#include "lib/console/fatal.h"
#include "lib/console/printer.h"
#include "lib/console/terminal_console.h"
#include "qslprint/qsl_run.h"

namespace {

// Printed to stdout on --help and to stderr after an unknown parameter.
constexpr const char* kUsage =
    "Usage: zelmorqsl\n"
    "Prints QSL labels for the QSOs of a contest log (*.LOG) of the current\n"
    "directory, with the operator's data from a *.USR file, to a printer or\n"
    "to the label file <log>.QSL.\n"
    "Printers: ZELMOR_PRN1 and ZELMOR_PRN2 = cups:QUEUE, a device path,\n"
    "file:PATH or none; without them LPT1 is the default CUPS queue.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace zelmor;
  SetProgramName("zelmorqsl");
  // Only the first argument is looked at. Anything other than --help or --version exits with 2
  // before the terminal is touched.
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("zelmorqsl %s\n", qsl::kQslVersion);
      return 0;
    }
    std::fprintf(stderr, "zelmorqsl: unknown parameter %s\n%s", argv[1], kUsage);
    return 2;
  }
  // The program needs both stdin and stdout to be terminals; a redirected run exits with 1.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("zelmorqsl: needs a terminal (it is a full-screen program)\n", stderr);
    return 1;
  }
  InstallCrashHandlers();
  qsl::QslStop stop;
  {
    SystemClock clock;
    TerminalConsole console(clock);
    qsl::QslProgram program(console);
    // printers[0] and printers[1] are LPT1 and LPT2, opened from settings 1 and 2.
    program.printers[0] = OpenPrinter(PrinterSetting(1));
    program.printers[1] = OpenPrinter(PrinterSetting(2));
    stop = qsl::RunQsl(program);
  }
  // A failed file operation goes to RunTimeError; otherwise the stop's lines are printed and the
  // exit status is 0.
  if (stop.error != 0) RunTimeError(stop.file, stop.operation, stop.error);
  for (const auto& line : stop.lines) std::printf("%s\n", line.c_str());
  return 0;
}
