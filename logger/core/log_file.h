#pragma once
// The contest's .LOG file: headerless 54-byte records, QSO n at record n-1.
#include <cstdint>
#include <string>

#include "logger/core/contest_rules.h"
#include "logger/core/qso_table.h"

namespace zelmor {

struct LogLoadResult {
  int error = 0;                 // errno of a failed open or read
  int records = 0;               // complete records loaded
  std::int64_t tornBytes = 0;    // bytes of an incomplete last record (a crash mid-write)
};

// Fills the table from the log: fields copied (each cut to its maximum,
// Nr left as the slot's own), band and mode followed, totals and the
// multiplier register kept up; NextRecord set, its reports defaulted. The
// table is as AllocateQsoTable left it; a failed read leaves it so.
LogLoadResult LoadLog(QsoTable& table, WorkedProvinces& worked, const std::string& logName);

// Keeps the original of a log with a torn record under `backupName` (not
// replacing an existing backup) before anything rewrites the log.
int BackupLog(const std::string& logName, const std::string& backupName);

// Writes slot n in place and flushes it to disk before returning. A log that
// lost records under the running program (deleted, truncated) is noticed
// first and rewritten whole from the table, slot n included: writing in
// place would leave a gap that loads as blank QSOs.
int StoreQsoRecord(QsoTable& table, int n, const std::string& logName);

// Replaces the log with slots 1..NextRecord-1 (1..last when given),
// atomically.
int RewriteLog(QsoTable& table, const std::string& logName, int last = 0);

}  // namespace zelmor
