// The merger on two call databases of 20,000 lines each, as a contest
// station gets them: calls repeated within each file (learnt once per band)
// and half of the calls in both files. Measures the whole run on real files
// (reading, cleaning, the work files, the merge, the result, the backups)
// and the cleaning and merge alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"
#include "packdb/db_entry.h"
#include "packdb/dedupe.h"
#include "packdb/run.h"

namespace {

namespace fs = std::filesystem;
using zelmor::packdb::DbEntry;

constexpr int kLines = 20'000;
constexpr std::string_view kProvinces = "BCDFGJKLMOPRSUWZ";

// Distinct Polish calls with their provinces.
std::vector<std::string> CallPool(std::mt19937& rng, int count) {
  const std::vector<std::string> prefixes = {"SP", "SQ", "SN", "SO", "3Z", "HF"};
  std::uniform_int_distribution<int> letter(0, 25), digit(0, 9), suffixLen(2, 3), province(0, 15);
  std::vector<std::string> pool;
  for (int i = 0; i < count; ++i) {
    std::string call = prefixes[static_cast<std::size_t>(i) % prefixes.size()] + std::to_string(digit(rng));
    for (int k = suffixLen(rng); k > 0; --k) call += static_cast<char>('A' + letter(rng));
    call += "/" + std::to_string(i);  // keeps the pool distinct
    call.resize(std::min<std::size_t>(call.size(), 14), ' ');
    call.resize(14, ' ');
    pool.push_back(call + kProvinces[static_cast<std::size_t>(province(rng))]);
  }
  return pool;
}

// kLines lines drawn from pool[from, from + span): about one line in four
// repeats an earlier one; now and then a line is in lower case.
std::string DatabaseFile(std::mt19937& rng, const std::vector<std::string>& pool, int from, int span) {
  std::uniform_int_distribution<int> pick(from, from + span - 1), lower(0, 19);
  std::string bytes;
  for (int i = 0; i < kLines; ++i) {
    std::string line = pool[static_cast<std::size_t>(pick(rng))];
    if (lower(rng) == 0)
      for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bytes += line + "\r\n";
  }
  return bytes;
}

struct Inputs {
  std::string first, second;
};

const Inputs& TestInputs() {
  static const Inputs inputs = [] {
    std::mt19937 rng(2026);
    const auto pool = CallPool(rng, 40'000);
    Inputs in;
    in.first = DatabaseFile(rng, pool, 0, 26'000);
    in.second = DatabaseFile(rng, pool, 13'000, 26'000);
    return in;
  }();
  return inputs;
}

void Put(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

void BM_WholeRunOnFiles(benchmark::State& state) {
  const fs::path previous = fs::current_path();
  std::string dir = (fs::temp_directory_path() / "packdb-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  fs::current_path(dir);
  zelmor::SystemClock clock;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    Put("FIRST.DAT", TestInputs().first);
    Put("SECOND.DAT", TestInputs().second);
    zelmor::ScriptedConsole console(clock);
    state.ResumeTiming();
    const auto failure = zelmor::packdb::RunPackDb(console, {"FIRST.DAT", "SECOND.DAT", "RESULT.DAT"});
    if (failure) state.SkipWithError(("file failure: " + failure->file).c_str());
  }
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeRunOnFiles)->Unit(benchmark::kMillisecond);

std::vector<DbEntry> Parse(const std::string& bytes) {
  std::vector<DbEntry> entries;
  for (std::size_t start = 0; start < bytes.size();) {
    const auto end = bytes.find("\r\n", start);
    entries.push_back(zelmor::packdb::ParseDbLine(std::string_view(bytes).substr(start, end - start)));
    start = end + 2;
  }
  return entries;
}

void BM_CleanAndMerge(benchmark::State& state) {
  const auto first = Parse(TestInputs().first);
  const auto second = Parse(TestInputs().second);
  for (auto _ : state) {
    const auto a = zelmor::packdb::CleanEntries(first);
    const auto b = zelmor::packdb::CleanEntries(second);
    const auto merged = zelmor::packdb::MergeEntries(a, b);
    benchmark::DoNotOptimize(merged.counts.total);
    state.counters["first"] = static_cast<double>(a.size());
    state.counters["second"] = static_cast<double>(b.size());
    state.counters["result"] = static_cast<double>(merged.counts.total);
  }
}
BENCHMARK(BM_CleanAndMerge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
