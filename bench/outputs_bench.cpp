// What the contest's four output files cost for a 10,000-QSO log: the
// printed log, the Cabrillo, ADIF and RES files, each written to a
// temporary file, flushed to disk and renamed into place.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "lib/console/clock.h"
#include "logger/core/contest_rules.h"
#include "logger/core/logger_model.h"
#include "logger/outputs/adif.h"
#include "logger/outputs/cabrillo.h"
#include "logger/outputs/printed_log.h"
#include "logger/outputs/res_file.h"

namespace {

using namespace zelmor;
namespace fs = std::filesystem;

constexpr int kQsos = 10'000;

struct BigLog {
  fs::path dir;
  FixedClock clock = FixedClock::At(2026, 12, 16, 14, 5, 30);
  LoggerModel logger{clock};

  BigLog() {
    dir = fs::temp_directory_path() / ("zelmor-outputs-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    logger.ContestName = "BIG";
    logger.contest.OwnCall = "DL1ABC";
    logger.contest.StationClass = "SOMB";
    logger.contest.ModeCategory = "MIX";
    QsoTable& table = logger.table;
    for (int n = 1; n <= kQsos; ++n) {
      QsoRecord& r = table.Slot(n);
      r.Date = "161226";
      r.Time = "1405";
      r.Band = kBandTexts[static_cast<std::size_t>(1 + n % 6)];
      r.Mode = kModeTexts[static_cast<std::size_t>(1 + n % 2)];
      r.Call = "SP" + std::to_string(n % 10) + static_cast<char>('A' + n % 26) + std::to_string(n);
      r.RstSent = r.RstRcvd = kDefaultReports[static_cast<std::size_t>(1 + n % 2)];
      r.Province = ProvinceTable[static_cast<std::size_t>(n % 16)].Code;
      r.Points = 3;
    }
    table.NextRecord = kQsos + 1;
    table.Slot(table.NextRecord).Band = "20 ";
    logger.printLog.LinesPerPage = 60;
  }
  ~BigLog() {
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
  }
};

BigLog& Log() {
  static BigLog log;
  return log;
}

// The four files as PRINTLOG, ADIF and LOG/RES write them, on disk.
void BM_AllFourFiles(benchmark::State& state) {
  LoggerModel& logger = Log().logger;
  for (auto _ : state) {
    int err = WritePrintedLog(logger);
    err |= WriteCabrillo(logger);
    err |= WriteAdif(logger);
    err |= WriteRes(logger);
    if (err) state.SkipWithError("an output file could not be written");
  }
}
BENCHMARK(BM_AllFourFiles)->Unit(benchmark::kMillisecond);

// The same without the disk: what the formatting alone costs.
void BM_AllFourTexts(benchmark::State& state) {
  LoggerModel& logger = Log().logger;
  for (auto _ : state) {
    ComputeBandUsed(logger);
    std::size_t bytes = PrintedLogText(logger).size() + CabrilloText(logger).size() + AdifText(logger).size() +
                        ResText(logger).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_AllFourTexts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
