// SP_CALL.DAT on any bytes: loading, looking calls up and learning never
// overrun the table.
#include <string>

#include "logger/core/call_database.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDir("db");
  fuzz::WriteInput(kCallDatabaseFileName, data, size);
  CallDatabase db;
  AllocateCallDatabase(db);
  if (LoadCallDatabase(db) != 0) fuzz::Fail("a readable database failed to load");
  if (db.DbCount > kDbCapacity) fuzz::Fail("more entries than the table holds");
  // Each loaded entry's call finds at least itself.
  for (std::size_t i = 0; i < db.DbCount && i < 64; ++i) {
    std::string call(db.Entries[i].View().substr(0, kDbCallWidth));
    while (!call.empty() && call.back() == ' ') call.pop_back();
    // Only an entry that has a blank after its call can contain the key.
    if (call.empty() || call.find(' ') != std::string::npos || db.Entries[i].Size() <= call.size()) continue;
    FindCall(db, call);
    if (!db.FoundInDb) fuzz::Fail("a loaded call is not found");
  }
  LearnCommittedCall(db, "SP9ZZZ", "K");
  return 0;
}
