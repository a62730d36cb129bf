// The merger's input reader on any bytes, then cleaning and merging what it
// read: every distinct entry ends in the result exactly once.
#include <string>
#include <unordered_set>
#include <vector>

#include "packdb/db_entry.h"
#include "packdb/db_files.h"
#include "packdb/dedupe.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;
using namespace zelmor::packdb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDir("packdb");
  // The first half is one input, the rest the other.
  fuzz::WriteInput("A.DAT", data, size / 2);
  fuzz::WriteInput("B.DAT", data + size / 2, size - size / 2);
  std::vector<DbEntry> a, b;
  if (ReadDbFile("A.DAT", a) || ReadDbFile("B.DAT", b)) fuzz::Fail("a readable input failed to read");
  const std::vector<DbEntry> cleanA = CleanEntries(a), cleanB = CleanEntries(b);
  MergeResult merged = MergeEntries(cleanA, cleanB);
  std::unordered_set<DbEntry, DbEntryHash> distinct(a.begin(), a.end());
  distinct.insert(b.begin(), b.end());
  std::unordered_set<DbEntry, DbEntryHash> written;
  for (const DbEntry* entry : merged.written) written.insert(*entry);
  if (written.size() != merged.written.size()) fuzz::Fail("an entry written twice");
  if (written != distinct) fuzz::Fail("the result is not the distinct entries of both inputs");
  // A written line reads back as the same entry.
  for (const DbEntry* kept : merged.written) {
    const DbEntry& entry = *kept;
    std::string line = FormatDbLine(entry);
    line.resize(line.size() - 2);  // without its CR LF
    if (ParseDbLine(line) != entry) fuzz::Fail("a line reads back differently");
  }
  return 0;
}
