// What one keystroke and a start-up cost the logger with a big contest: a
// 10,000-QSO log and a 7,000-entry call database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_contest.h"
#include "lib/console/files.h"
#include "lib/console/scripted_console.h"
#include "logger/commands/log_search.h"
#include "logger/commands/command_line.h"
#include "logger/commands/partial_check.h"
#include "logger/core/auto_save.h"
#include "logger/screens/check_panel.h"
#include "logger/entry/entry_fields.h"
#include "logger/core/log_file.h"
#include "logger/screens/main_screen.h"
#include "logger/entry/startup.h"
#include "logger/rig/radio.h"
#include "logger/rig/rig_link.h"

namespace {

using namespace zelmor;
namespace fs = std::filesystem;

constexpr int kQsos = 10'000;
constexpr int kDbEntries = 7'000;

using bench::Call;

// A contest directory with the big files, made once.
struct BigContest {
  fs::path dir;
  BigContest() {
    dir = fs::temp_directory_path() / ("zelmor-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    ContestData data;
    data.OwnCall = "DL1ABC";
    data.DbaseOn = true;
    data.CwMessages = DefaultCwMessages(data.OwnCall);
    WriteContestFile("BIG.PAR", data);
    bench::WriteBenchLog(kQsos, "BIG.LOG");
    bench::WriteBenchCallDatabase(kDbEntries);
  }
  ~BigContest() {
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
  }
};

BigContest& Contest() {
  static BigContest contest;
  return contest;
}

struct Running {
  FixedClock clock = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console{clock};
  Logger logger{console, PortTable{}};
  InstanceLock lock;
  Running() { StartLogger(logger, std::string("BIG"), lock); }
};

void BM_StartUpToTheEntryLine(benchmark::State& state) {
  Contest();
  for (auto _ : state) {
    Running run;
    benchmark::DoNotOptimize(run.logger.table.NextRecord);
  }
}
BENCHMARK(BM_StartUpToTheEntryLine)->Unit(benchmark::kMillisecond);

// A letter typed in CALL: the editor's own work plus the partial check.
void BM_CallKeystroke(benchmark::State& state) {
  Contest();
  Running run;
  run.logger.Current().Call = "SP5";
  for (auto _ : state) {
    run.console.Type("K");
    run.console.Press(Ext(0x2D));  // Alt-X hands control back after the key
    benchmark::DoNotOptimize(EditCall(run.logger));
    run.logger.Current().Call = "SP5";
  }
}
BENCHMARK(BM_CallKeystroke)->Unit(benchmark::kMicrosecond);

// The same keystroke with a radio followed: Hamlib's dummy radio read five
// times a second by the rig thread while CALL is typed in.
void BM_CallKeystrokeWithRig(benchmark::State& state) {
  Contest();
  Running run;
  RigSetting dummy;
  dummy.model = 1;
  dummy.device = "dummy";
  run.logger.rig = RigLink::Start(MakeHamlibRadio(dummy), {});
  for (int i = 0; i < 500 && !run.logger.rig->Report().answering; ++i) ::usleep(10'000);
  if (!run.logger.rig->Report().answering) state.SkipWithError(("dummy radio: " + run.logger.rig->Report().problem).c_str());
  run.logger.Current().Call = "SP5";
  for (auto _ : state) {
    run.console.Type("K");
    run.console.Press(Ext(0x2D));
    benchmark::DoNotOptimize(EditCall(run.logger));
    run.logger.Current().Call = "SP5";
  }
  state.counters["radio_answering"] = run.logger.rig->Report().answering ? 1 : 0;
  run.logger.rig->Stop();
}
BENCHMARK(BM_CallKeystrokeWithRig)->Unit(benchmark::kMicrosecond);

// Enter on a call: digit test, duplicate check with its panel, database look-up.
void BM_CallEntered(benchmark::State& state) {
  Contest();
  Running run;
  QsoRecord& r = run.logger.Current();
  r.Call = Call(4242);
  for (auto _ : state) {
    CheckCallDigit(run.logger, r.Call.View());
    benchmark::DoNotOptimize(CheckDuplicate(run.logger, r.Call.View(), "20 ", "CW "));
    LookUpCall(run.logger.db, r.Call.View(), true, r.Province);
    r.Province.Clear();
  }
}
BENCHMARK(BM_CallEntered)->Unit(benchmark::kMicrosecond);

// The partial check alone, on the whole log: a text in many calls (the
// scan stops at the 28th) and one in none (every call is looked at).
void BM_PartialCheck(benchmark::State& state) {
  Contest();
  Running run;
  const std::string text = state.range(0) == 0 ? "SP5" : "XYZ";
  for (auto _ : state) PartialCheck(run.logger, text);
}
BENCHMARK(BM_PartialCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Alt-S from the entry line at the end of the log: the text typed, then the
// search back to the nearest match (range 0: QSO 5,000 back) or through the
// whole log to QSO 1 (range 1: no match), and the window drawn.
void BM_SearchLog(benchmark::State& state) {
  Contest();
  Running run;
  const std::string text = state.range(0) == 0 ? Call(5'001) : "NOWHERE";
  for (auto _ : state) {
    run.logger.table.CurrentRecord = run.logger.table.NextRecord;
    run.logger.EntryRow = kQsoRows;
    run.console.Type(text + "\r");
    SearchLog(run.logger);
    benchmark::DoNotOptimize(run.logger.table.CurrentRecord);
  }
}
BENCHMARK(BM_SearchLog)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// A province typed as a command: the whole log scanned and every QSO of
// the province listed (625 of them, 90 pages), the page keys typed ahead.
void BM_ProvinceFilter(benchmark::State& state) {
  Contest();
  Running run;
  const std::string pageKeys(kQsos / 16 / 7 + 1, ' ');
  for (auto _ : state) {
    run.console.Type(pageKeys);
    benchmark::DoNotOptimize(ProcessCommand(run.logger, "K"));
  }
}
BENCHMARK(BM_ProvinceFilter)->Unit(benchmark::kMicrosecond);

// What an idle moment of the key wait costs when nothing waits to be saved:
// the check the auto-save makes before the operator's next key is read.
void BM_IdleMomentNothingToSave(benchmark::State& state) {
  Contest();
  Running run;
  const std::function<void()> idle = MakeAutoSave(run.logger);
  for (auto _ : state) idle();
}
BENCHMARK(BM_IdleMomentNothingToSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
