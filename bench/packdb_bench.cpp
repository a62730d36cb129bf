// The merger on two call databases of 20,000 lines each (packdb_inputs.h).
// Measures the whole run on real files
// (reading, cleaning, the work files, the merge, the result, the backups)
// and the cleaning and merge alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/packdb_inputs.h"
#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"
#include "packdb/db_entry.h"
#include "packdb/dedupe.h"
#include "packdb/run.h"

namespace {

namespace fs = std::filesystem;
using zelmor::packdb::DbEntry;

const zelmor::bench::PackDbInputs& TestInputs() { return zelmor::bench::TestPackDbInputs(); }

void Put(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// Clearing the directory, writing the inputs and building a new ScriptedConsole happen with timing
// paused, so each iteration times only RunPackDb on the same two fresh files.
void BM_WholeRunOnFiles(benchmark::State& state) {
  const fs::path previous = fs::current_path();
  std::string dir = (fs::temp_directory_path() / "packdb-bench-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so afterwards dir holds the created path.
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  fs::current_path(dir);
  zelmor::SystemClock clock;
  for (auto _ : state) {
    state.PauseTiming();
    // Removes the previous run's result and any backups, so every run sees the same starting
    // directory.
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    Put("FIRST.DAT", TestInputs().first);
    Put("SECOND.DAT", TestInputs().second);
    zelmor::ScriptedConsole console(clock);
    state.ResumeTiming();
    const auto failure = zelmor::packdb::RunPackDb(console, {"FIRST.DAT", "SECOND.DAT", "RESULT.DAT"});
    if (failure) state.SkipWithError(("file failure: " + failure->file).c_str());
  }
  // Returns to the previous working directory before deleting the temporary one it was in.
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeRunOnFiles)->Unit(benchmark::kMillisecond);

// Splits the bytes at each CRLF into DbEntry values. Every line that DatabaseFile writes ends in
// CRLF, so the last line is ended too.
std::vector<DbEntry> Parse(const std::string& bytes) {
  std::vector<DbEntry> entries;
  for (std::size_t start = 0; start < bytes.size();) {
    const auto end = bytes.find("\r\n", start);
    entries.push_back(zelmor::packdb::ParseDbLine(std::string_view(bytes).substr(start, end - start)));
    start = end + 2;
  }
  return entries;
}

// Parsing happens once, outside the timed loop. Each iteration cleans both lists and merges them,
// and the counters report the cleaned sizes and the merged total.
void BM_CleanAndMerge(benchmark::State& state) {
  const auto first = Parse(TestInputs().first);
  const auto second = Parse(TestInputs().second);
  for (auto _ : state) {
    const auto a = zelmor::packdb::CleanEntries(first);
    const auto b = zelmor::packdb::CleanEntries(second);
    const auto merged = zelmor::packdb::MergeEntries(a, b);
    // Keeps the merge result from being optimized away.
    benchmark::DoNotOptimize(merged.counts.total);
    state.counters["first"] = static_cast<double>(a.size());
    state.counters["second"] = static_cast<double>(b.size());
    state.counters["result"] = static_cast<double>(merged.counts.total);
  }
}
BENCHMARK(BM_CleanAndMerge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
