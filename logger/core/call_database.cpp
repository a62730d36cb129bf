#include "logger/core/call_database.h"

#include <cerrno>
#include <unordered_set>

#include "lib/console/files.h"
#include "lib/util/text.h"

namespace zelmor {
namespace {

constexpr char kCommentMark = ';';

// The look-up key lives on the stack: the call cut to 14, one blank added
// when shorter, so a typed suffix must end where the entry's call ends.
struct LookUpKey {
  std::array<char, kDbEntrySize> chars{};
  std::size_t size = 0;

  explicit LookUpKey(std::string_view call) {
    const std::string_view cut = call.substr(0, kDbCallWidth);
    cut.copy(chars.data(), cut.size());
    size = cut.size();
    if (size < kDbCallWidth) chars[size++] = ' ';
  }
  std::string_view View() const { return {chars.data(), size}; }
};

// Character 15 of an entry; a short line from the file has none.
std::string_view ProvinceOf(const DbEntry& entry) {
  const std::string_view text = entry.View();
  return text.size() == kDbEntrySize ? text.substr(kDbCallWidth, 1) : std::string_view{};
}

std::string EntryOfLine(std::string_view line) { return UpcaseText(line.substr(0, kDbEntrySize)); }

}  // namespace

void AllocateCallDatabase(CallDatabase& db) {
  db = CallDatabase{};
  db.Entries.assign(kDbCapacity, DbEntry{});
}

int LoadCallDatabase(CallDatabase& db) {
  if (db.Entries.size() < kDbCapacity) db.Entries.assign(kDbCapacity, DbEntry{});
  db.DbCount = 0;
  std::vector<std::string> lines;
  if (int err = ReadTextLines(kCallDatabaseFileName, lines)) return err == ENOENT ? 0 : err;
  for (const std::string& line : lines) {
    if (db.DbCount >= kDbCapacity) break;
    // An empty line can never match a key and would only take a slot and
    // come back as an empty line at quit, so it is dropped like a comment.
    if (line.empty() || line.front() == kCommentMark) continue;
    db.Entries[db.DbCount++] = EntryOfLine(line);
  }
  db.FirstLearnt = db.DbCount;
  return 0;
}

namespace {

// Every entry the call finds, in the database's order.
template <typename Take>
void ForEachEntryOf(const CallDatabase& db, std::string_view call, Take take) {
  const LookUpKey key(call);
  for (std::size_t i = 0; i < db.DbCount; ++i)
    if (db.Entries[i].View().find(key.View()) != std::string_view::npos) take(db.Entries[i]);
}

}  // namespace

std::string_view FindCall(CallDatabase& db, std::string_view call) {
  db.FoundInDb = false;
  db.DbHitCount = 0;
  std::string_view found;
  ForEachEntryOf(db, call, [&](const DbEntry& entry) {
    db.FoundInDb = true;
    found = ProvinceOf(entry);
    if (db.DbHitCount < kDbMaxHits) db.DbProvinceHits[db.DbHitCount++].assign(found);
  });
  return found;
}

std::string_view ProvinceOfCall(const CallDatabase& db, std::string_view call) {
  std::string_view found;
  ForEachEntryOf(db, call, [&](const DbEntry& entry) { found = ProvinceOf(entry); });
  return found;
}

void LookUpCall(CallDatabase& db, std::string_view call, bool entryIsNewRecord,
                PString<2>& province) {
  const std::string_view found = FindCall(db, call);
  if (entryIsNewRecord && province.Empty()) province = found;
}

bool ProvinceIsNewForCall(const CallDatabase& db, std::string_view province) {
  for (std::size_t i = 0; i < db.DbHitCount; ++i)
    if (db.DbProvinceHits[i] == province) return false;
  return true;
}

void LearnCall(CallDatabase& db, std::string_view call, std::string_view province) {
  if (db.DbCount >= kDbCapacity || db.Entries.size() < kDbCapacity) return;
  std::string entry(call.substr(0, kDbCallWidth));
  entry.resize(kDbCallWidth, ' ');
  entry += province.substr(0, 1);
  db.Entries[db.DbCount++] = entry;
  db.DbChanged = db.DbUnsaved = true;
}

void ClearDbHits(CallDatabase& db) {
  for (std::string& hit : db.DbProvinceHits) hit.clear();
}

void LearnCommittedCall(CallDatabase& db, std::string_view call, std::string_view province) {
  // The hits of the entry line's last look-up may belong to another call (an
  // older QSO committed after Up, a duplicate that skipped the look-up), so
  // the committed call is looked up afresh.
  FindCall(db, call);
  if (!db.FoundInDb || ProvinceIsNewForCall(db, province)) LearnCall(db, call, province);
  ClearDbHits(db);
}

int SaveCallDatabase(CallDatabase& db, std::chrono::milliseconds patience) {
  FileUpdateLock lock;
  if (int err = lock.Acquire(kCallDatabaseFileName, patience)) return err;
  std::vector<std::string> lines;
  if (int err = ReadTextLines(kCallDatabaseFileName, lines); err && err != ENOENT) return err;
  std::unordered_set<std::string> present;
  for (const std::string& line : lines) present.insert(EntryOfLine(line));
  const std::size_t fileLines = lines.size();
  for (std::size_t i = db.FirstLearnt; i < db.DbCount; ++i) {
    std::string entry = db.Entries[i].Str();
    if (present.insert(entry).second) lines.push_back(std::move(entry));
  }
  if (lines.size() == fileLines) {
    db.DbUnsaved = false;  // the file holds every learnt entry already
    return 0;
  }
  if (int err = WriteFileAtomic(kCallDatabaseFileName, JoinCrLf(lines))) return err;
  db.DbUnsaved = false;
  return 0;
}

}  // namespace zelmor
