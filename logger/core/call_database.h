#pragma once
// The call database: Polish calls with their province, kept in SP_CALL.DAT.
// The logger looks each processed call up to pre-fill the province of a new
// QSO, learns every committed call/province pair it did not know, and writes
// what it learnt into the file soon after, merged with what other programs
// wrote there meanwhile. packdb reads and writes the same
// line format: the call left-aligned in 14 characters, the province letter in
// the 15th.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logger/core/pstring.h"

namespace zelmor {

constexpr std::string_view kCallDatabaseFileName = "SP_CALL.DAT";
// How long the saves at the end wait for another logger's lock on the file:
// a confirmed quit a few seconds, an end by signal (which must be quick) less.
constexpr std::chrono::milliseconds kCallDatabaseQuitPatience{3000};
constexpr std::chrono::milliseconds kCallDatabaseSignalPatience{400};
constexpr std::size_t kDbCapacity = 7000;
constexpr std::size_t kDbEntrySize = 15;
constexpr std::size_t kDbCallWidth = 14;
constexpr std::size_t kDbMaxHits = 16;

// One line of the file as loaded: usually 15 characters, shorter when the
// file's line was.
using DbEntry = PString<kDbEntrySize>;

struct CallDatabase {
  std::vector<DbEntry> Entries;  // kDbCapacity slots once allocated; 1..DbCount used (index 0..DbCount-1)
  std::uint16_t DbCount = 0;
  // Provinces ("" for an entry too short to hold one) found by the last look-up.
  std::array<std::string, kDbMaxHits> DbProvinceHits;
  std::uint8_t DbHitCount = 0;
  bool FoundInDb = false;  // the last looked-up call was in the database
  bool DbChanged = false;  // entries were learnt: SP_CALL.DAT must be written at quit
  // Entries from FirstLearnt on were learnt in this run; DbUnsaved while
  // some of them may still be missing from the file.
  std::uint16_t FirstLearnt = 0;
  bool DbUnsaved = false;
};

// All slots empty, DbCount 0. Taken once at start-up, before the QSO table.
void AllocateCallDatabase(CallDatabase& db);

// Reads SP_CALL.DAT (found case-blind). Comment lines (';' first) and empty
// lines are skipped, each line is cut to 15 characters and its a..z turned
// to upper case; at most kDbCapacity entries are taken, the rest is ignored
// (and kept in the file).
// A missing file leaves the database empty. Returns 0 or the errno of the
// failed read, for the run-time error report.
int LoadCallDatabase(CallDatabase& db);

// Looks the call up: the key is the call (cut to 14) with one blank added
// when shorter than 14, so a typed suffix finds the full call but a prefix
// does not. Every entry containing the key is a hit; FoundInDb, the first 16
// hits' provinces and DbHitCount are set. Returns the province of the last
// matching entry, "" when none matched. Makes no allocation.
std::string_view FindCall(CallDatabase& db, std::string_view call);

// The province of the last entry the call finds, as FindCall, without
// touching the hits the check panel shows; "" when none.
std::string_view ProvinceOfCall(const CallDatabase& db, std::string_view call);

// The entry loop's look-up: FindCall, and when the entry line holds the new
// record whose province is still empty, that province gets the one found.
void LookUpCall(CallDatabase& db, std::string_view call, bool entryIsNewRecord,
                PString<2>& province);

// True when the last look-up found no entry with this province.
bool ProvinceIsNewForCall(const CallDatabase& db, std::string_view province);

// Appends the call (cut and padded to 14) followed by the province's first
// letter and sets DbChanged; a full database silently learns nothing.
void LearnCall(CallDatabase& db, std::string_view call, std::string_view province);

// Empties the provinces found by the last look-up (DbHitCount stays).
void ClearDbHits(CallDatabase& db);

// The commit of a QSO while the database is on: learns the pair unless the
// look-up already found the call with this province, then empties the hits.
void LearnCommittedCall(CallDatabase& db, std::string_view call, std::string_view province);

// Merges this run's learnt entries into SP_CALL.DAT (its existing spelling,
// or the upper-case name): under an flock on the file, it is read again and
// every line it holds now is kept as it is, the learnt entries it lacks are
// added after them in the order learnt, CR LF after each line, and the file
// is replaced atomically. Another logger's entries are never lost, and the
// file never shrinks. Waits at most `patience` for another holder of the
// lock (EWOULDBLOCK when it kept it). Clears DbUnsaved; returns 0 or the errno.
int SaveCallDatabase(CallDatabase& db, std::chrono::milliseconds patience);

}  // namespace zelmor
