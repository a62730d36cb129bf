// packdb against the plainest tool that does the same: the whole process of
// `packdb -y A.DAT B.DAT C.DAT` without a terminal on the two 20,000-line
// databases of packdb_inputs.h, and `awk '!seen[$0]++' A.DAT B.DAT` on the
// same bytes, in turn, so that a loaded machine weighs on both alike.
// Prints each one's median, minimum and maximum and the ratio of the
// medians (goal: at most 1.0x awk), with the spread of the rounds' own
// ratios. Arguments: packdb programs measured side by side (default: the
// build's); option --rounds N before them (default 21).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/packdb_inputs.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Milliseconds from fork to the end of `argv` run in `dir`, its output in
// `out` (or thrown away); -1 when it failed.
double RunMs(const std::string& dir, const std::vector<std::string>& argv, const std::string& out = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(to, 1);
    ::dup2(err, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

struct Figures {
  std::string name;
  std::vector<double> ms;
  bool Failed() const { return std::find(ms.begin(), ms.end(), -1.0) != ms.end(); }
};

void Print(const Figures& f) {
  if (f.Failed()) {
    std::printf("%-40s FAILED\n", f.name.c_str());
    return;
  }
  std::printf("%-40s median %6.1f ms  min %6.1f  max %6.1f  (n=%zu)\n", f.name.c_str(), Median(f.ms),
              *std::min_element(f.ms.begin(), f.ms.end()), *std::max_element(f.ms.begin(), f.ms.end()),
              f.ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      programs.push_back(fs::absolute(arg).string());
  }
  if (programs.empty()) programs.push_back(zelmor::testing::BuiltProgram("packdb"));

  const std::string dir = zelmor::testing::MakeTempDir("packdb-awk-bench");
  const zelmor::bench::PackDbInputs& inputs = zelmor::bench::TestPackDbInputs();
  Put(dir + "/SOURCE1", inputs.first);
  Put(dir + "/SOURCE2", inputs.second);

  Figures awk{"awk '!seen[$0]++' A.DAT B.DAT", {}};
  std::vector<Figures> packdb;
  for (const std::string& p : programs) packdb.push_back({p + " -y A.DAT B.DAT C.DAT", {}});
  std::vector<std::vector<double>> ratios(programs.size());
  for (int r = 0; r < rounds; ++r) {
    const double awkMs = RunMs(dir, {"awk", "!seen[$0]++", "SOURCE1", "SOURCE2"}, dir + "/AWK.OUT");
    awk.ms.push_back(awkMs);
    for (std::size_t i = 0; i < programs.size(); ++i) {
      // Fresh inputs each time: a run cleans them and leaves .OLD files.
      for (const char* name : {"C.DAT", "A.OLD", "B.OLD"}) fs::remove(dir + "/" + name);
      Put(dir + "/A.DAT", inputs.first);
      Put(dir + "/B.DAT", inputs.second);
      const double ms = RunMs(dir, {programs[i], "-y", "A.DAT", "B.DAT", "C.DAT"});
      packdb[i].ms.push_back(ms);
      if (ms > 0 && awkMs > 0) ratios[i].push_back(ms / awkMs);
    }
  }
  fs::remove_all(dir);

  bool failed = awk.Failed();
  Print(awk);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    Print(packdb[i]);
    failed = failed || packdb[i].Failed();
    if (packdb[i].Failed() || awk.Failed()) continue;
    const double ratio = Median(packdb[i].ms) / Median(awk.ms);
    std::printf("%-40s %.2fx awk (goal 1.0x: %s); the rounds' own ratios %.2f..%.2f, middle half %.2f..%.2f\n",
                "", ratio, ratio <= 1.0 ? "met" : "NOT met", Quantile(ratios[i], 0), Quantile(ratios[i], 1),
                Quantile(ratios[i], 0.25), Quantile(ratios[i], 0.75));
  }
  return failed ? 1 : 0;
}
