// What one keystroke and a start-up cost the logger with a big contest: a
// 10,000-QSO log and a 7,000-entry call database.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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
#include "logger/core/partial_sources.h"
#include "logger/core/scp_file.h"
#include "logger/screens/main_screen.h"
#include "logger/entry/startup.h"
#include "logger/rig/radio.h"
#include "logger/net/jetstream_log.h"
#include "logger/net/net_link.h"
#include "logger/rig/rig_link.h"
#include "logger/core/spot_line.h"
#include "logger/screens/band_map.h"
#include "tests/support/nats_server.h"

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
    // As big as the shared station of the net benchmark, all of it this
    // position's own: the same 20,000 calls.
    WriteContestFile("BIG20.PAR", data);
    bench::WriteBenchLog(2 * kQsos, "BIG20.LOG");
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

// The logger on BIG with the real MASTER.SCP (Debian's hamradio-files),
// when the machine has it.
struct Running {
  FixedClock clock = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console{clock};
  Logger logger{console, PortTable{}};
  InstanceLock lock;
  explicit Running(const std::string& contest = "BIG") {
    logger.ScpSetting = std::string(kSystemScpFile);
    StartLogger(logger, contest, lock);
  }
  // The partial list's indexes, as the running logger has them from its
  // first idle moment on: built on their worker and taken over.
  void WaitForPartialIndex() {
    logger.partialIndexer.Start(logger.partials.known.calls, LoggedCallsOf(logger.table), logger.ScpFile);
    while (!AdoptPartialIndex(logger.partials, logger.partialIndexer))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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
  run.WaitForPartialIndex();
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
  run.WaitForPartialIndex();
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

// The same keystroke with the station's log shared: a real nats-server,
// the net thread connected, and 10,000 QSOs of two other positions merged
// (the partial check and the duplicate check look at them too).
void FillOtherPositions(Logger& logger) {
  logger.station.own = "A";
  for (int n = 1; n <= kQsos; ++n) {
    QsoRecord r = FreshSlot(n);
    r.Date = "161226";
    r.Time = "1406";
    r.Band = kBandTexts[static_cast<std::size_t>(1 + n % 6)];
    r.Mode = kModeTexts[static_cast<std::size_t>(1 + n % 2)];
    r.Call = Call(n + kQsos);
    r.Province = ProvinceTable[static_cast<std::size_t>(n % 16)].Code;
    r.Points = 3;
    MergeStationQso(logger.station, StationQso{n % 2 ? "B" : "C", static_cast<std::uint32_t>(n), 1, r});
  }
}

void BM_CallKeystrokeWithNet(benchmark::State& state) {
  Contest();
  if (testing::NatsServerProgram().empty()) {
    state.SkipWithError("nats-server not installed");
    return;
  }
  const std::string store = (fs::temp_directory_path() / ("zelmor-bench-js-" + std::to_string(::getpid()))).string();
  fs::create_directories(store);
  testing::NatsServer server(store, "bench");
  if (!server.Start()) {
    state.SkipWithError("nats-server did not start");
    return;
  }
  Running run;
  FillOtherPositions(run.logger);
  run.logger.net = NetLink::Start(MakeJetStreamLog({{server.Url()}, "BIG", "A"}), NetResume{"A"}, {}, {});
  for (int i = 0; i < 500 && !run.logger.net->Report().connected; ++i) ::usleep(10'000);
  if (!run.logger.net->Report().connected) state.SkipWithError("not connected to nats-server");
  run.logger.Current().Call = "SP5";
  for (auto _ : state) {
    run.console.Type("K");
    run.console.Press(Ext(0x2D));
    benchmark::DoNotOptimize(EditCall(run.logger));
    run.logger.Current().Call = "SP5";
  }
  run.logger.net->Stop();
  server.Kill();
  fs::remove_all(store);
}
BENCHMARK(BM_CallKeystrokeWithNet)->Unit(benchmark::kMicrosecond);

// The keystroke alone with a log of the station's size above: what the
// shared log costs against the same QSOs all logged at one position.
void BM_CallKeystrokeAloneAtStationSize(benchmark::State& state) {
  Contest();
  Running run("BIG20");
  run.logger.Current().Call = "SP5";
  for (auto _ : state) {
    run.console.Type("K");
    run.console.Press(Ext(0x2D));
    benchmark::DoNotOptimize(EditCall(run.logger));
    run.logger.Current().Call = "SP5";
  }
}
BENCHMARK(BM_CallKeystrokeAloneAtStationSize)->Unit(benchmark::kMicrosecond);

// Enter on a call with the other positions' 10,000 QSOs merged as well.
void BM_CallEnteredWithOtherPositions(benchmark::State& state) {
  Contest();
  Running run;
  FillOtherPositions(run.logger);
  QsoRecord& r = run.logger.Current();
  r.Call = Call(4242);
  for (auto _ : state) {
    CheckCallDigit(run.logger, r.Call.View());
    benchmark::DoNotOptimize(CheckDuplicate(run.logger, r.Call.View(), "20 ", "CW "));
    LookUpCall(run.logger.db, r.Call.View(), true, r.Province);
    r.Province.Clear();
  }
}
BENCHMARK(BM_CallEnteredWithOtherPositions)->Unit(benchmark::kMicrosecond);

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
  run.WaitForPartialIndex();
  const std::string text = state.range(0) == 0 ? "SP5" : "XYZ";
  for (auto _ : state) PartialCheck(run.logger, text);
}
BENCHMARK(BM_PartialCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the partial list costs per keystroke, the SCP switch off (range 0,
// the log alone) and on (range 1: the log, the database and the SCP file,
// and the near misses; range 2: the same in the first moments after
// start-up, before the indexes have arrived): every call of a typing
// session - calls of the log, calls of the SCP file and SCP calls with their
// last letter wrong - typed from its second character to its last. Reports
// the spread of single keystrokes over all iterations.
void BM_PartialListPerKeystroke(benchmark::State& state) {
  Contest();
  Running run;
  run.logger.contest.ScpOn = state.range(0) >= 1;
  if (state.range(0) < 2) run.WaitForPartialIndex();
  std::vector<std::string> scp;
  ReadScpFile(std::string(kSystemScpFile), scp);
  if (scp.empty()) state.SkipWithError("no MASTER.SCP: install hamradio-files");
  std::vector<std::string> session;
  for (int i = 0; i < 100; ++i) session.push_back(Call(1 + (i * 97) % kQsos));
  for (std::size_t i = 0; i < 50 && !scp.empty(); ++i) session.push_back(scp[(i * 36) % scp.size()]);
  for (std::size_t i = 0; i < 50 && !scp.empty(); ++i) {
    std::string wrong = scp[(i * 36 + 17) % scp.size()];
    wrong.back() = wrong.back() == 'Q' ? 'X' : 'Q';
    session.push_back(wrong);
  }
  // Wall time counts every preemption of a busy machine; the thread's CPU
  // time is the work itself. Both are kept.
  std::vector<double> wall, cpu;
  const auto cpuNow = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
  };
  for (auto _ : state) {
    for (const std::string& call : session)
      for (std::size_t n = 2; n <= call.size(); ++n) {
        const double cpuStart = cpuNow();
        const auto start = std::chrono::steady_clock::now();
        PartialCheck(run.logger, std::string_view(call).substr(0, n));
        wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(cpuNow() - cpuStart);
      }
  }
  const auto at = [](std::vector<double>& v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["keys"] = static_cast<double>(cpu.size());
  state.counters["cpu_p50_us"] = at(cpu, 0.50);
  state.counters["cpu_p99_us"] = at(cpu, 0.99);
  state.counters["cpu_max_us"] = at(cpu, 1.0);
  state.counters["wall_p50_us"] = at(wall, 0.50);
  state.counters["wall_p99_us"] = at(wall, 0.99);
}
BENCHMARK(BM_PartialListPerKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The start-up's share of the partial list: MASTER.SCP read and filtered,
// the database's calls taken, both indexed and the 10,000-QSO log filed.
void BM_IndexPartialSources(benchmark::State& state) {
  Contest();
  Running run;
  for (auto _ : state) {
    std::vector<std::string> scp;
    ReadScpFile(std::string(kSystemScpFile), scp);
    std::vector<std::string> known = DatabaseCalls(run.logger.db);
    known.insert(known.end(), scp.begin(), scp.end());
    PartialSources sources;
    BuildKnownCalls(sources, std::move(known), run.logger.table);
    benchmark::DoNotOptimize(sources.known.calls.size());
    state.counters["known_calls"] = static_cast<double>(sources.known.calls.size());
  }
}
BENCHMARK(BM_IndexPartialSources)->Unit(benchmark::kMillisecond);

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

// A spot line read: an RBN skimmer's and a DXSpider node's in turn.
void BM_ParseSpotLine(benchmark::State& state) {
  const std::string lines[] = {
      "DX de KO7SS-7-#:  14018.20 SP3ABC         CW    12 dB  22 WPM  CQ      2359Z",
      "DX de SP5ABC:     14025.0  SP9XYZ       CQ TEST                        1234Z FN20",
  };
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ParseSpotLine(lines[i++ & 1]));
}
BENCHMARK(BM_ParseSpotLine);

// The band map drawn again with 10,000 QSOs logged and 300 spots on the
// band and mode, a third of them calls of the log.
void BM_DrawBandMap(benchmark::State& state) {
  Contest();
  Running run;
  const std::int64_t now = run.logger.clock.MonotonicMicros();
  for (int i = 0; i < 300; ++i) {
    const std::string call = i % 3 == 0 ? Call(i * 7) : "SQ" + std::to_string(i % 10) + "ZZ" + std::to_string(i);
    SpotLine line{140000 + i * 5, 4, run.logger.table.CurrentMode, call, "W3LPL", "1234"};
    AddSpot(run.logger.spots, line, now);
  }
  run.logger.BandMapShown = true;
  for (auto _ : state) DrawBandMap(run.logger);
}
BENCHMARK(BM_DrawBandMap)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
