#include "packdb/dedupe.h"

#include <unordered_map>
#include <unordered_set>

namespace zelmor::packdb {
namespace {

// The sets hold pointers into the caller's vectors, so no entry is copied
// just to be remembered.
struct PointeeHash {
  std::size_t operator()(const DbEntry* entry) const { return DbEntryHash{}(*entry); }
};
struct PointeeEqual {
  bool operator()(const DbEntry* a, const DbEntry* b) const { return *a == *b; }
};

}  // namespace

std::vector<DbEntry> CleanEntries(std::vector<DbEntry> entries, const ProgressFn& onKept) {
  std::vector<bool> kept(entries.size(), false);
  {
    std::unordered_set<const DbEntry*, PointeeHash, PointeeEqual> seen;
    seen.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!entries[i].IsComment() && !seen.insert(&entries[i]).second) continue;
      kept[i] = true;
      if (onKept) onKept(i + 1, entries.size());
    }
  }
  // The kept entries close up in place, in order: no second table.
  std::size_t to = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (kept[i]) {
      if (to != i) entries[to] = std::move(entries[i]);
      ++to;
    }
  entries.resize(to);
  return entries;
}

std::size_t EntryCount(const std::vector<DbEntry>& entries) {
  std::size_t n = 0;
  for (const DbEntry& entry : entries) n += entry.IsComment() ? 0 : 1;
  return n;
}

MergeResult MergeEntries(const std::vector<DbEntry>& first, const std::vector<DbEntry>& second,
                         const MergeHooks& hooks) {
  // Where each entry of the second input sits; an entry leaves the map once
  // the first input has claimed it, so it is written only once.
  std::unordered_map<const DbEntry*, std::size_t, PointeeHash, PointeeEqual> pending;
  pending.reserve(second.size());
  for (std::size_t j = 0; j < second.size(); ++j)
    if (!second[j].IsComment()) pending.emplace(&second[j], j);
  std::vector<bool> claimed(second.size(), false);

  MergeResult result;
  result.written.reserve(first.size() + second.size());
  const std::size_t total = first.size() + second.size();
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (hooks.goOn && !hooks.goOn(i + 1)) {
      result.stopped = true;
      return result;
    }
    result.written.push_back(&first[i]);
    if (first[i].IsComment()) {
      if (hooks.firstDone) hooks.firstDone(i + 1, total);
      continue;
    }
    ++result.counts.total;
    ++result.counts.fromFirst;
    if (auto it = pending.find(&first[i]); it != pending.end()) {
      claimed[it->second] = true;
      pending.erase(it);
      ++result.counts.inBoth;
    }
    if (hooks.firstDone) hooks.firstDone(i + 1, total);
  }
  for (std::size_t j = 0; j < second.size(); ++j) {
    if (!claimed[j]) {
      result.written.push_back(&second[j]);
      if (!second[j].IsComment()) {
        ++result.counts.total;
        ++result.counts.fromSecond;
      }
    }
    if (hooks.secondDone) hooks.secondDone(first.size() + j + 1, total);
  }
  return result;
}

}  // namespace zelmor::packdb
