// packdb FILE1 FILE2 RESULT: cleans two call databases of repeated entries
// and joins them into a third, keeping the former inputs as .OLD files.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/fatal.h"
#include "lib/console/terminal_console.h"
#include "packdb/run.h"
#include "packdb/transcript.h"

int main(int argc, char** argv) {
  zelmor::SetProgramName("packdb");
  zelmor::InstallCrashHandlers();
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  zelmor::SystemClock clock;
  std::optional<zelmor::packdb::FileFailure> failure;
  std::string transcript;
  {
    zelmor::TerminalConsole console(clock);
    failure = zelmor::packdb::RunPackDb(console, parameters);
    transcript = zelmor::packdb::ScreenTranscript(console.screen());
  }
  if (failure) zelmor::RunTimeError(failure->file, failure->operation, failure->error);
  std::fputs(transcript.c_str(), stdout);
  return 0;
}
