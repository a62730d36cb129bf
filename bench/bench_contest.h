#pragma once
// The contest the benchmarks start from: a log of the given length spread over
// the bands, modes and provinces, and a call database, written into the
// current directory as the logger would find them.
#include <string>

#include "lib/console/files.h"
#include "logger/core/contest_rules.h"
#include "logger/core/log_file.h"

namespace zelmor::bench {

inline std::string Call(int i) { return "SP" + std::to_string(i % 10) + static_cast<char>('A' + i % 26) + std::to_string(i); }

inline void WriteBenchLog(int qsos, const std::string& logName) {
  QsoTable table;
  for (int n = 1; n <= qsos; ++n) {
    QsoRecord& r = table.Slot(n);
    r.Date = "161226";
    r.Time = "1405";
    r.Band = kBandTexts[static_cast<std::size_t>(1 + n % 6)];
    r.Mode = kModeTexts[static_cast<std::size_t>(1 + n % 2)];
    r.Call = Call(n);
    r.RstSent = "599";
    r.RstRcvd = "599";
    r.Province = ProvinceTable[static_cast<std::size_t>(n % 16)].Code;
    r.Points = 3;
  }
  table.NextRecord = qsos + 1;
  RewriteLog(table, logName);
}

inline void WriteBenchCallDatabase(int entries) {
  std::string db;
  for (int i = 0; i < entries; ++i) {
    std::string call = Call(i * 3 + 1);
    call.resize(14, ' ');
    db += call + "K\r\n";
  }
  WriteFileAtomic("SP_CALL.DAT", db);
}

}  // namespace zelmor::bench
