#pragma once
// Removing repeated entries and joining two cleaned databases. Both keep the
// first occurrence of every entry in file order; sets make each entry one
// look-up instead of a comparison with every other entry.
#include <cstddef>
#include <functional>
#include <vector>

#include "packdb/db_entry.h"

namespace zelmor::packdb {

// Told the 1-based position of an entry among `total` (for the percentage).
using ProgressFn = std::function<void(std::size_t position, std::size_t total)>;

// The entries without repeats; comment lines all stay where they are.
// `onKept` is told the position of each entry that is kept (a repeat is
// absorbed silently). The entries given are cleaned in place and returned:
// a caller that has no more use for them moves them in.
std::vector<DbEntry> CleanEntries(std::vector<DbEntry> entries, const ProgressFn& onKept = {});

// The entries of a list, comment lines not counted.
std::size_t EntryCount(const std::vector<DbEntry>& entries);

// Comment lines are written with the entries around them and never counted.
struct MergeCounts {
  std::size_t total = 0;       // entries written to the result
  std::size_t fromFirst = 0;   // entries of the first input written: all of them
  std::size_t fromSecond = 0;  // entries of the second input written: those the first lacks
  std::size_t inBoth = 0;      // entries of the second input the first had, not written again
};

struct MergeResult {
  // The result's lines, in order: entries of the two inputs, which must
  // outlive it.
  std::vector<const DbEntry*> written;
  MergeCounts counts;
  bool stopped = false;  // the operator stopped it; `written` is what came before
};

struct MergeHooks {
  // Asked before each entry of the first input (1-based); false stops the merge.
  std::function<bool(std::size_t position)> goOn;
  // After each entry of the first input, then after each entry of the second
  // (its position counted on from the end of the first); total is both sizes.
  ProgressFn firstDone;
  ProgressFn secondDone;
};

// The entries of `first` in order, then those of `second` that `first` lacks.
// Both inputs must already be free of repeats.
MergeResult MergeEntries(const std::vector<DbEntry>& first, const std::vector<DbEntry>& second,
                         const MergeHooks& hooks = {});

}  // namespace zelmor::packdb
