// The .LOG loader on any bytes: it takes the complete records, and a log it
// rewrites loads back to the same records.
#include <cstring>

#include "logger/core/contest_rules.h"
#include "logger/core/log_file.h"
#include "logger/core/qso_table.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDir("log");
  fuzz::WriteInput("FUZZ.LOG", data, size);
  QsoTable table;
  WorkedProvinces worked;
  AllocateQsoTable(table, 90 * 64);  // a small table: it grows as the log needs
  LogLoadResult loaded = LoadLog(table, worked, "FUZZ.LOG");
  if (loaded.error != 0) fuzz::Fail("a readable log failed to load");
  if (static_cast<std::size_t>(loaded.records) != size / sizeof(QsoRecord))
    fuzz::Fail("complete records were not all loaded");
  if (loaded.tornBytes != static_cast<std::int64_t>(size % sizeof(QsoRecord)))
    fuzz::Fail("the torn tail was miscounted");
  if (table.NextRecord != loaded.records + 1) fuzz::Fail("NextRecord does not follow the records");

  if (RewriteLog(table, "FUZZ.LOG") != 0) fuzz::Fail("rewrite failed");
  QsoTable again;
  WorkedProvinces againWorked;
  AllocateQsoTable(again, 90 * 64);
  if (LoadLog(again, againWorked, "FUZZ.LOG").records != loaded.records) fuzz::Fail("reload lost records");
  for (int n = 1; n < table.NextRecord; ++n)
    if (std::memcmp(&table.Slot(n), &again.Slot(n), sizeof(QsoRecord)) != 0)
      fuzz::Fail("a rewritten record loads differently");
  return 0;
}
