#pragma once
// A logger with a prepared log, built straight in memory: the output
// writers are functions of its state, so no start-up is needed.
#include <gtest/gtest.h>

#include <string>

#include "lib/console/scripted_console.h"
#include "logger/core/logger.h"
#include "logger/core/qso_table.h"
#include "tests/support/qso_builder.h"
#include "tests/support/test_contest.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {

class OutputsTest : public InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    logger_.ContestName = "TEST";
    logger_.contest = TestStation("CW");
    logger_.contest.OperatorName = "HANS MEIER";
    logger_.contest.HomeAddress = "BERLIN";
    logger_.contest.PortableAddress = "";
    PrintLogData& p = logger_.printLog;
    p.RigText = "IC-7300";
    p.AntennaText = "DIPOLE";
    p.OperatorsText = "DL1ABC";
    p.ClubText = "DARC";
    p.PowerWatts = 100;
    p.LinesPerPage = 30;
    SetEntryBand(4);
  }
  // Logs one QSO in the next slot; the entry line moves behind it.
  void Add(const QsoFields& q) {
    QsoTable& t = logger_.table;
    QsoRecord& r = t.Slot(t.NextRecord);
    r = MakeQso(q, r);
    ++t.NextRecord;
    SetEntryBand(t.CurrentBand);
  }
  void AddMany(int count, QsoFields q = {}) {
    for (int i = 0; i < count; ++i) Add(q);
  }
  // The entry line, as the entry loop prepares it: a fresh slot on the current band.
  void SetEntryBand(int band) {
    QsoTable& t = logger_.table;
    t.CurrentBand = band;
    t.CurrentRecord = t.NextRecord;
    QsoRecord& entry = t.Slot(t.NextRecord);
    entry = FreshSlot(t.NextRecord);
    entry.Band = kBandTexts[static_cast<std::size_t>(band)];
    entry.Mode = kModeTexts[static_cast<std::size_t>(t.CurrentMode)];
  }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console_{clock_};
  Logger logger_{console_, PortTable{}};
};

// The lines of a CR LF text; every line must end with CR LF.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "unterminated last line";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace zelmor::testing
