// packdb FILE1 FILE2 RESULT: cleans two call databases of repeated entries
// and joins them into a third, keeping the former inputs as .OLD files.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/fatal.h"
#include "lib/console/terminal_console.h"
#include "lib/util/command_line.h"
#include "packdb/file_names.h"
#include "packdb/plain_console.h"
#include "packdb/run.h"
#include "packdb/transcript.h"

namespace {

constexpr int kKeptMemory = 64 << 20;

constexpr std::string_view kUsage =
    "Usage: packdb [-y] FILE1 FILE2 RESULT\n"
    "Cleans two call databases of repeated entries (their former contents are\n"
    "kept as .OLD files beside them) and writes every distinct entry of both\n"
    "to RESULT in the current directory.\n"
    "  -y         overwrite an existing RESULT without asking (without a\n"
    "             terminal an existing RESULT is otherwise left alone)\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace zelmor;
  SetProgramName("packdb");
  std::vector<std::string> parameters(argv + 1, argv + argc);
  switch (StandardOptionOf(parameters)) {
    case StandardOption::kHelp: return PrintAndSucceed(kUsage);
    case StandardOption::kVersion: return PrintAndSucceed(VersionLine("packdb") + "\n");
    case StandardOption::kNone: break;
  }
  const auto yes = std::find(parameters.begin(), parameters.end(), "-y");
  const bool overwrite = yes != parameters.end();
  if (overwrite) parameters.erase(yes);
  for (const std::string& word : parameters)
    if (const std::string problem = NameArgumentProblem(word); !problem.empty())
      FatalMessage(word.front() == '-' ? problem : "invalid file name: " + problem);
  InstallCrashHandlers();
  // The run allocates and frees tables of a few megabytes in turn: freed
  // memory is kept for the next table instead of going back to the system
  // and being faulted in afresh page by page.
  ::mallopt(M_MMAP_THRESHOLD, kKeptMemory);
  ::mallopt(M_TRIM_THRESHOLD, kKeptMemory);
  SystemClock clock;
  std::optional<packdb::FileFailure> failure;
  bool completed = false;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    // A plain command: a closed session does not end it half-way.
    ::signal(SIGHUP, SIG_IGN);
    packdb::PlainConsole console(clock, overwrite);
    failure = packdb::RunPackDb(console, parameters, &completed, packdb::Feedback::kNone);
    if (failure) RunTimeError(failure->file, failure->operation, failure->error);
    std::fputs(packdb::PlainMessages(console.screen()).c_str(), stdout);
    if (parameters.size() > 3)
      std::fprintf(stderr, "packdb: %zu file names given; it takes three: FILE1 FILE2 RESULT (try --help)\n",
                   parameters.size());
    if (console.Asked() && !overwrite)
      std::fprintf(stderr, "packdb: %s exists; give -y to overwrite it\n",
                   packdb::DbFileName(parameters.size() >= 3 ? parameters[2] : "").c_str());
    return completed ? 0 : 1;
  }
  std::string transcript;
  {
    TerminalConsole console(clock);
    failure = packdb::RunPackDb(console, parameters, &completed);
    transcript = packdb::ScreenTranscript(console.screen());
  }
  if (failure) RunTimeError(failure->file, failure->operation, failure->error);
  std::fputs(transcript.c_str(), stdout);
  return 0;
}
