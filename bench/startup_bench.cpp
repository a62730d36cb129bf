// What a start costs the operator, whole processes on a real pseudo-terminal:
// the logger from exec to its main screen with logs of 10, 10,000 and
// 100,000 QSOs (and a 7,000-entry call database), and `--version` of each
// program, which is the bare cost of loading and ending it. Beside the wall
// time of a start-up, the logger's own CPU time when its screen showed (the
// time its threads ran, not the time they waited for a busy machine).
// Arguments: build directories whose programs are measured side by side, in
// turn, so that a loaded machine weighs on each alike (default: the build
// directory of ZELMOR_BUILD_DIR, else build). Options before them:
// --rounds N (start-ups of each case, default 5) and --version-rounds N
// (default 20); --keep leaves the contest directories in place, for a
// profiler, and names them.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_contest.h"
#include "lib/console/files.h"
#include "logger/core/contest_file.h"
#include "logger/core/log_file.h"
#include "logger/core/contest_rules.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace zelmor;
using zelmor::testing::PtyProgram;
using Clock = std::chrono::steady_clock;

constexpr int kDbEntries = 7'000;
constexpr int kLogSizes[] = {10, 10'000, 100'000};
constexpr const char* kPrograms[] = {"zelmor", "packdb", "zelmorqsl"};

using bench::Call;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A contest directory: TEST.PAR, a TEST.LOG of `qsos` QSOs, SP_CALL.DAT.
std::string MakeContest(const std::string& parent, int qsos) {
  const std::string dir = parent + "/" + std::to_string(qsos);
  fs::create_directories(dir);
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  ContestData data = testing::TestStation();
  data.DbaseOn = true;
  WriteContestFile("TEST.PAR", data);
  bench::WriteBenchLog(qsos, "TEST.LOG");
  bench::WriteBenchCallDatabase(kDbEntries);
  fs::current_path(back);
  return dir;
}

// CPU time of all the process's threads so far (their run time, without
// the time they waited for a CPU), or -1 when it cannot be read.
double CpuMs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  double ns = 0;
  for (const fs::directory_entry& task : fs::directory_iterator(tasks, ec)) {
    std::ifstream stat(task.path() / "schedstat");
    double run = 0;
    if (!(stat >> run)) return -1;
    ns += run;
  }
  return ec ? -1 : ns / 1e6;
}

struct StartUp {
  double wallMs = -1;  // from fork to the main screen's last rows on the terminal
  double cpuMs = -1;   // the logger's own CPU time by then
};

// The logger started on a pty in `dir`; -1 figures when its main screen did
// not show within 10 s.
StartUp StartUpOf(const std::string& program, const std::string& dir) {
  const PtyProgram::Env env = {{"TERM", "xterm-256color"}, {"ZELMOR_RIG", ""}};
  const Clock::time_point start = Clock::now();
  PtyProgram logger({program, "test"}, env, dir, true);
  const bool shown = logger.ReadUntil(
      [&] {
        const std::string& out = logger.Output();
        return out.find("STATISTICS") != std::string::npos && out.find("Alt-H") != std::string::npos;
      },
      std::chrono::milliseconds(10'000));
  StartUp result;
  if (!shown) return result;
  result.wallMs = MsSince(start);
  result.cpuMs = CpuMs(logger.pid());
  return result;
  // The logger is killed as the pty goes: nothing of the contest is written.
}

// `program --version`, output thrown away: milliseconds from fork to its end.
double VersionMs(const std::string& program) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(program.c_str(), program.c_str(), "--version", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? MsSince(start) : -1;
}

struct Figures {
  std::vector<double> ms;
  double Median() const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
  }
  double Min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
  double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  bool Failed() const { return std::find(ms.begin(), ms.end(), -1.0) != ms.end(); }
};

void Print(const std::string& build, const std::string& what, const Figures& f) {
  if (f.Failed()) {
    std::printf("%-28s %-28s FAILED\n", build.c_str(), what.c_str());
    return;
  }
  std::printf("%-28s %-28s median %7.1f ms  min %7.1f  max %7.1f  (n=%zu)\n", build.c_str(), what.c_str(),
              f.Median(), f.Min(), f.Max(), f.ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5, versionRounds = 20;
  bool keep = false;
  std::vector<std::string> builds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (arg == "--version-rounds" && i + 1 < argc) {
      versionRounds = std::atoi(argv[++i]);
    } else if (arg == "--keep") {
      keep = true;
    } else {
      builds.push_back(fs::absolute(arg).string());
    }
  }
  if (builds.empty()) builds.push_back(fs::path(testing::BuiltProgram("zelmor")).parent_path().string());

  const std::string parent = testing::MakeTempDir("startup-bench");
  std::map<int, std::string> dirs;
  for (int qsos : kLogSizes) dirs[qsos] = MakeContest(parent, qsos);

  // (build, case) -> figures; every round runs every case of every build in turn.
  std::map<std::pair<std::string, std::string>, Figures> figures;
  for (int r = 0; r < versionRounds; ++r)
    for (const char* program : kPrograms)
      for (const std::string& build : builds)
        figures[{build, std::string(program) + " --version"}].ms.push_back(VersionMs(build + "/" + program));
  for (int r = 0; r < rounds; ++r)
    for (int qsos : kLogSizes)
      for (const std::string& build : builds) {
        const StartUp s = StartUpOf(build + "/zelmor", dirs[qsos]);
        figures[{build, "main screen, " + std::to_string(qsos) + " QSOs"}].ms.push_back(s.wallMs);
        figures[{build, "  its CPU time, " + std::to_string(qsos) + " QSOs"}].ms.push_back(s.cpuMs);
      }
  if (keep)
    std::printf("contests kept in %s\n", parent.c_str());
  else
    fs::remove_all(parent);

  bool failed = false;
  for (const std::string& build : builds) {
    for (const char* program : kPrograms) Print(build, std::string(program) + " --version", figures[{build, std::string(program) + " --version"}]);
    for (int qsos : kLogSizes)
      for (const char* what : {"main screen, ", "  its CPU time, "}) {
        const std::string name = what + std::to_string(qsos) + " QSOs";
        Print(build, name, figures[{build, name}]);
      }
    const Figures& zv = figures[{build, "zelmor --version"}];
    const Figures& pv = figures[{build, "packdb --version"}];
    const Figures& small = figures[{build, "main screen, 10 QSOs"}];
    const Figures& big = figures[{build, "main screen, 100000 QSOs"}];
    const Figures& bigCpu = figures[{build, "  its CPU time, 100000 QSOs"}];
    std::printf("%-28s zelmor/packdb --version %.2fx (goal 1.5x); 100,000/10 QSOs %.2fx (goal 1.5x);\n"
                "%-28s CPU time at 100,000 QSOs %.1f ms (goal 50 ms)\n\n",
                build.c_str(), zv.Median() / pv.Median(), big.Median() / small.Median(), "", bigCpu.Median());
    for (const auto& [key, f] : figures) failed = failed || f.Failed();
  }
  return failed ? 1 : 0;
}
