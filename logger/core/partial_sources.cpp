/*
 * Keeps two CallIndex indexes for the partial list: one over the known calls, where each call's id
 * is its position in the sorted list, and one over the log, where each call's id is its QSO
 * number. SetKnownCalls followed by IndexCalls builds them. IndexCalls needs only its arguments
 * and a stop flag, so it can run apart. SyncLoggedCalls then refiles only the QSOs whose call
 * changed, and keeps inLog counting how many QSOs hold each known call. MatchPartial uses the
 * indexes when `indexed` is set; otherwise it scans the table and every known call.
 */
#include "logger/core/partial_sources.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "logger/core/contest_rules.h"

namespace zelmor {
namespace {

// Through the known calls' hash table: a probe, not a binary search, since
// start-up asks it for every logged QSO.
// `ids` is the caller's scratch space.
std::optional<std::uint32_t> KnownId(const KnownCalls& known, std::string_view call, std::vector<std::uint32_t>& ids) {
  ids.clear();
  known.index.ExactCandidates(call, ids);
  // The index yields only candidates, so each one is compared with the call in full before its id
  // is returned.
  for (const std::uint32_t id : ids)
    if (known.calls[id] == call) return id;
  return std::nullopt;
}

void File(PartialSources& s, std::uint32_t n, std::string_view call) {
  // An empty call is never filed, and Unfile skips it the same way, so adding and removing stay
  // paired for a QSO whose call is cleared.
  if (call.empty()) return;
  s.logged.index.Add(n, call);
  std::vector<std::uint32_t> ids;
  // Only a known call has an inLog counter; any other call is just filed under QSO number n.
  if (const auto id = KnownId(s.known, call, ids)) ++s.known.inLog[*id];
}

void Unfile(PartialSources& s, std::uint32_t n, std::string_view call) {
  if (call.empty()) return;
  s.logged.index.Remove(n, call);
  std::vector<std::uint32_t> ids;
  if (const auto id = KnownId(s.known, call, ids)) --s.known.inLog[*id];
}

// The slot of the last logged QSO, 0 for none, never past the table.
std::size_t LastLogged(const QsoTable& table) {
  // For example, NextRecord 12 gives 11, and NextRecord 1 gives 0 for an empty log.
  return static_cast<std::size_t>(std::clamp(table.NextRecord - 1, 0, table.Allocated()));
}

// Files the calls filed[first..end) at once, counting the known ones among them.
void FileInBulk(PartialSources& s, std::size_t first, std::size_t end) {
  std::vector<std::string_view> calls;
  calls.reserve(end - first);
  std::vector<std::uint32_t> ids;
  for (std::size_t n = first; n < end; ++n) {
    calls.push_back(s.logged.filed[n].View());
    if (const auto id = KnownId(s.known, calls.back(), ids)) ++s.known.inLog[*id];
  }
  // AddMany numbers the views from `first`, so calls[k] is filed as QSO first + k, matching its
  // slot in `filed`.
  s.logged.index.AddMany(static_cast<std::uint32_t>(first), calls);
}

// Every byte of the field, the ones past its length too: a call written
// anew with the same text compares equal, any other write does not.
bool SameField(const PString<14>& a, const PString<14>& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string_view DatabaseCall(const DbEntry& entry) {
  std::string_view call = entry.View().substr(0, kDbCallWidth);
  // A call column holding only spaces gives the empty call; otherwise spaces on both sides are
  // trimmed, so "  SP1AB" padded to the width gives "SP1AB".
  const auto first = call.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return call.substr(first, call.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<std::string> DatabaseCalls(const CallDatabase& db) {
  std::vector<std::string> calls;
  calls.reserve(db.DbCount);
  // Bounded by the entries actually held as well as by DbCount.
  for (std::size_t i = 0; i < db.DbCount && i < db.Entries.size(); ++i)
    if (const std::string_view call = DatabaseCall(db.Entries[i]); HasPolishPrefix(call)) calls.emplace_back(call);
  return calls;
}

void BuildKnownCalls(PartialSources& sources, std::vector<std::string> calls, const QsoTable& table) {
  SetKnownCalls(sources, std::move(calls));
  // Nothing sets this flag, so the build here always runs to the end and leaves `indexed` true.
  const std::atomic<bool> never{false};
  IndexCalls(sources, LoggedCallsOf(table), never);
}

void SetKnownCalls(PartialSources& sources, std::vector<std::string> calls) {
  std::sort(calls.begin(), calls.end());
  // After sorting and removing repeats, each call has one id, its position. The old indexes, inLog
  // and the filed log all refer to earlier positions, so they are dropped.
  calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  sources.known.calls = std::move(calls);
  sources.known.index.Clear();
  sources.known.inLog.clear();
  sources.logged.filed.clear();
  sources.logged.index.Clear();
  sources.indexed = false;
}

std::vector<PString<14>> LoggedCallsOf(const QsoTable& table) {
  const std::size_t last = LastLogged(table);
  // Element [0] stays an empty field, so element n is QSO n.
  std::vector<PString<14>> calls(last + 1);
  for (std::size_t n = 1; n <= last; ++n) calls[n] = table.slots[n].Call;
  return calls;
}

bool IndexCalls(PartialSources& sources, std::vector<PString<14>> logged, const std::atomic<bool>& stop) {
  // Filed a slice at a time, so that a build given up ends within a
  // millisecond or two.
  constexpr std::size_t kSlice = 8192;
  KnownCalls& known = sources.known;
  known.index.Clear();
  // The stop flag is read before each slice, so a given-up build leaves the rest unindexed and
  // `indexed` as it was.
  for (std::size_t first = 0; first < known.calls.size(); first += kSlice) {
    if (stop.load(std::memory_order_relaxed)) return false;
    const auto from = known.calls.begin() + static_cast<std::ptrdiff_t>(first);
    const auto to = known.calls.begin() + static_cast<std::ptrdiff_t>(std::min(known.calls.size(), first + kSlice));
    known.index.AddMany(static_cast<std::uint32_t>(first), std::vector<std::string_view>(from, to));
  }
  // Sized before the log is filed, since FileInBulk counts known calls into it.
  known.inLog.assign(known.calls.size(), 0);
  LoggedCalls& log = sources.logged;
  log.index.Clear();
  log.filed = std::move(logged);
  // Slot [0] is kept even for an empty log, because SyncLoggedCalls and MatchPartial take
  // filed.size() - 1 as the number of filed QSOs.
  if (log.filed.empty()) log.filed.resize(1);
  for (std::size_t first = 1; first < log.filed.size(); first += kSlice) {
    if (stop.load(std::memory_order_relaxed)) return false;
    FileInBulk(sources, first, std::min(log.filed.size(), first + kSlice));
  }
  sources.indexed = true;
  return true;
}

void SyncLoggedCalls(PartialSources& sources, const QsoTable& table) {
  std::vector<PString<14>>& filed = sources.logged.filed;
  const std::size_t last = LastLogged(table);
  if (filed.empty()) filed.resize(1);
  // Drops filed QSOs past the last logged one, from the end: with QSOs 1..5 filed and last 3, QSO
  // 5 is unfiled, then QSO 4.
  while (filed.size() - 1 > last) {
    Unfile(sources, static_cast<std::uint32_t>(filed.size() - 1), filed.back().View());
    filed.pop_back();
  }
  for (std::size_t n = 1; n < filed.size(); ++n) {
    const PString<14>& now = table.slots[n].Call;
    if (SameField(filed[n], now)) continue;
    // The old call's index entry and known count go before the new call's are added, so inLog
    // stays a true count.
    Unfile(sources, static_cast<std::uint32_t>(n), filed[n].View());
    filed[n] = now;
    File(sources, static_cast<std::uint32_t>(n), now.View());
  }
  // After trimming, filed holds at most `last` QSOs; equality means there is nothing new. With
  // 1..5 filed and last 7, QSOs 6 and 7 are pushed and filed.
  if (last < filed.size()) return;
  // New QSOs: usually the one just logged; at start-up the whole log.
  const auto first = static_cast<std::uint32_t>(filed.size());
  for (std::size_t n = first; n <= last; ++n) filed.push_back(table.slots[n].Call);
  FileInBulk(sources, first, last + 1);
}

PartialMatches MatchPartial(PartialSources& sources, const QsoTable& table, std::string_view text,
                            std::size_t cells, const StationLog* station) {
  PartialMatches m;
  // Zero cells is turned away here, which also keeps the cells - 1 at the end from wrapping.
  if (text.size() < 2 || cells == 0) return m;
  const bool indexed = sources.indexed;
  // Syncing first brings QSOs logged or edited since the last keystroke into the candidates.
  if (indexed) SyncLoggedCalls(sources, table);
  const std::vector<PString<14>>& filed = sources.logged.filed;
  const KnownCalls& known = sources.known;
  std::size_t total = 0;
  // Every match is counted in `total`, even once the list is full, so `more` can be worked out at
  // the end.
  const auto offer = [&](std::string_view call, PartialKind kind) {
    if (m.listed.size() < cells) m.listed.push_back({std::string(call), kind});
    ++total;
  };
  const std::size_t current = table.CurrentRecord > 0 ? static_cast<std::size_t>(table.CurrentRecord) : 0;
  // The entry line holds an already-logged QSO under edit when its number lies inside `filed`;
  // that QSO is left out of the logged group.
  const bool editingLogged = current >= 1 && current < filed.size();
  const std::string_view editedCall = editingLogged ? filed[current].View() : std::string_view{};
  // When PairIsExact holds for the text, the pair candidates are taken without the substring
  // search.
  const bool pairIsText = indexed && CallIndex::PairIsExact(text);
  const auto contains = [&](std::string_view call) { return pairIsText || call.find(text) != std::string_view::npos; };
  // Without the index, the log is read from the table itself.
  const std::size_t lastLogged = LastLogged(table);
  const auto forEachLogged = [&](auto&& visit) {
    for (std::size_t n = 1; n <= lastLogged; ++n)
      if (n != current) visit(table.slots[n].Call.View());
  };

  // Without the index, whether a known call is in the log is told by the
  // log's calls holding the text, which the scan collects on its way.
  std::unordered_set<std::string_view> loggedHere;
  if (indexed) {
    for (const std::uint32_t n : sources.logged.index.PairCandidates(text)) {
      if (n == current) continue;
      if (const std::string_view call = filed[n].View(); contains(call)) offer(call, PartialKind::kLogged);
    }
  } else {
    forEachLogged([&](std::string_view call) {
      if (!contains(call)) return;
      offer(call, PartialKind::kLogged);
      loggedHere.insert(call);
    });
  }
  // The other positions' calls are few next to the known ones and change
  // as they come, so they are scanned rather than indexed.
  std::unordered_set<std::string_view> othersLogged;
  if (station != nullptr)
    ForEachOtherQso(*station, [&](const std::string&, const QsoRecord& r) {
      const std::string_view call = r.Call.View();
      if (call.find(text) == std::string_view::npos) return;
      offer(call, PartialKind::kLogged);
      othersLogged.insert(call);
    });
  if (indexed) {
    for (const std::uint32_t id : known.index.PairCandidates(text)) {
      const std::string& call = known.calls[id];
      if (!contains(call)) continue;
      // The edited QSO is excluded from the logged group, so its own hold on the call is not
      // counted. For example, SP1AB with inLog 1, coming only from the QSO being edited, is listed
      // as known.
      const std::uint32_t logged = known.inLog[id] - (editingLogged && editedCall == call ? 1 : 0);
      if (logged == 0 && !othersLogged.contains(call)) offer(call, PartialKind::kKnown);
    }
  } else {
    for (const std::string& call : known.calls)
      if (contains(call) && !loggedHere.contains(call) && !othersLogged.contains(call)) offer(call, PartialKind::kKnown);
  }

  // Near misses need at least three typed characters and are dropped altogether once the text
  // equals some known or logged call.
  if (text.size() >= 3) {
    bool isKnown = false;
    std::vector<std::string_view> near;
    const auto consider = [&](std::string_view call) {
      if (call == text) isKnown = true;
      else if (OneEditApart(call, text) && call.find(text) == std::string_view::npos) near.push_back(call);
    };
    if (indexed) {
      std::vector<std::uint32_t> ids;
      known.index.NearCandidates(text, ids);
      for (const std::uint32_t id : ids) consider(known.calls[id]);
      ids.clear();
      sources.logged.index.NearCandidates(text, ids);
      for (const std::uint32_t n : ids)
        if (n != current && n < filed.size()) consider(filed[n].View());
    } else {
      for (const std::string& call : known.calls) consider(call);
      forEachLogged(consider);
    }
    if (station != nullptr)
      ForEachOtherQso(*station, [&](const std::string&, const QsoRecord& r) {
        const std::string_view call = r.Call.View();
        // Only a call whose length is within one of the text's can be one edit away: a 5-letter
        // text takes calls of 4 to 6 characters.
        if (call.size() + 1 >= text.size() && call.size() <= text.size() + 1) consider(call);
      });
    if (!isKnown) {
      std::sort(near.begin(), near.end());
      // The same call can arrive from the known calls, the log and the other positions, so it is
      // listed once.
      near.erase(std::unique(near.begin(), near.end()), near.end());
      for (const std::string_view call : near) offer(call, PartialKind::kNearMiss);
    }
  }

  // For example, with 10 cells and 14 matches, 9 are listed and `more` is 5, the last cell being
  // left for the count.
  if (total > cells) {
    m.listed.resize(cells - 1);
    m.more = total - (cells - 1);
  }
  return m;
}

}  // namespace zelmor
