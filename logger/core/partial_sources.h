#pragma once
// What the partial list matches a typed call against: the log, and the calls
// known from elsewhere - the call database and the Super Check Partial file -
// each behind a CallIndex, so a keystroke costs a few list walks and hash
// look-ups, not a pass over every call.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logger/core/call_database.h"
#include "logger/core/call_index.h"
#include "logger/core/pstring.h"
#include "logger/core/qso_table.h"
#include "logger/core/station_log.h"

namespace zelmor {

// The database's and the SCP file's calls, one each, sorted; fixed after
// start-up. A call the database learns during the contest is in the log.
struct KnownCalls {
  std::vector<std::string> calls;
  CallIndex index;  // ids are positions in `calls`
  // How many logged QSOs hold each call, kept by SyncLoggedCalls: such a
  // call is listed with the log, not again here.
  std::vector<std::uint32_t> inLog;
};

// The log's calls, indexed by QSO number. The editors write calls into the
// table in place, so the index keeps the call each QSO had when it was
// filed and refiles the QSOs whose call is no longer that.
struct LoggedCalls {
  std::vector<PString<14>> filed;  // filed[n]: QSO n's call as indexed; [0] unused
  CallIndex index;
};

struct PartialSources {
  KnownCalls known;
  LoggedCalls logged;
  // False while the indexes are being built elsewhere: the list is then
  // made by a pass over every call, which gives the same list more slowly.
  bool indexed = false;
};

// The calls of the database's entries (the call is the entry's first 14
// characters) that carry a Polish prefix.
std::vector<std::string> DatabaseCalls(const CallDatabase& db);

// Replaces the known calls with `calls` (repeats and order do not matter)
// and files the log afresh.
void BuildKnownCalls(PartialSources& sources, std::vector<std::string> calls, const QsoTable& table);

// The first half of BuildKnownCalls: the known calls sorted, repeats gone,
// and no index yet (`indexed` false).
void SetKnownCalls(PartialSources& sources, std::vector<std::string> calls);

// The log's calls as the table holds them now, for IndexCalls: [n] is QSO
// n's call field, [0] unused.
std::vector<PString<14>> LoggedCallsOf(const QsoTable& table);

// The second half, which needs nothing but its arguments and so can run on
// a thread of its own: indexes the known calls SetKnownCalls left and the
// log's calls `logged` (as LoggedCallsOf gives them). It looks at `stop`
// every few thousand calls and gives up, returning false, once it is set.
bool IndexCalls(PartialSources& sources, std::vector<PString<14>> logged, const std::atomic<bool>& stop);

// Brings the log's index up to the table: new QSOs filed, QSOs whose call
// changed refiled, QSOs no longer logged dropped.
void SyncLoggedCalls(PartialSources& sources, const QsoTable& table);

enum class PartialKind { kLogged, kKnown, kNearMiss };

struct PartialMatch {
  std::string call;
  PartialKind kind;
};

struct PartialMatches {
  std::vector<PartialMatch> listed;  // at most `cells`
  std::size_t more = 0;              // matches beyond those listed; then one cell less is listed
};

// The calls for the partial list of `text` (at least two characters), in
// the order shown: the logged QSOs whose call contains the text in log
// order, never the entry line's record; then the known calls containing it
// that no such QSO holds, sorted; then, when the text has at least three
// characters and is no known or logged call, the known and logged calls
// one character away from it that are not listed yet, sorted. When more
// than `cells` match, cells - 1 are listed and `more` counts the others.
// With a shared log (`station`), the other positions' QSOs count as logged:
// theirs follow this position's in the order they came.
PartialMatches MatchPartial(PartialSources& sources, const QsoTable& table, std::string_view text,
                            std::size_t cells, const StationLog* station = nullptr);

}  // namespace zelmor
