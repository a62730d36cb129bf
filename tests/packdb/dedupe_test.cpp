#include "packdb/dedupe.h"

#include <gtest/gtest.h>

#include <random>

namespace zelmor::packdb {
namespace {

// The merger's results as the slow way defines them: every live entry is
// compared with every later one, and the merge compares each entry of the
// first table with every live entry of the second.
struct Slot {
  bool live = true;
  DbEntry entry;
};

std::vector<DbEntry> SlowClean(const std::vector<DbEntry>& in) {
  std::vector<Slot> table;
  for (const auto& e : in) table.push_back({true, e});
  std::vector<DbEntry> out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!table[i].live) continue;
    for (std::size_t j = i + 1; j < table.size(); ++j)
      if (table[j].live && table[j].entry == table[i].entry) table[j].live = false;
    out.push_back(table[i].entry);
  }
  return out;
}

// The result's lines as entries.
std::vector<DbEntry> Lines(const MergeResult& r) {
  std::vector<DbEntry> lines;
  for (const DbEntry* entry : r.written) lines.push_back(*entry);
  return lines;
}

MergeResult SlowMerge(const std::vector<DbEntry>& first, const std::vector<DbEntry>& second) {
  std::vector<Slot> table;
  for (const auto& e : second) table.push_back({true, e});
  MergeResult r;
  for (const auto& e : first) {
    bool matched = false;
    for (auto& slot : table) {
      if (slot.live && slot.entry == e) {
        r.written.push_back(&e);
        ++r.counts.inBoth;
        ++r.counts.fromFirst;
        ++r.counts.total;
        slot.live = false;
        matched = true;
      }
    }
    if (!matched) {
      r.written.push_back(&e);
      ++r.counts.fromFirst;
      ++r.counts.total;
    }
  }
  for (std::size_t j = 0; j < table.size(); ++j) {
    const Slot& slot = table[j];
    if (slot.live) {
      r.written.push_back(&second[j]);
      ++r.counts.fromSecond;
      ++r.counts.total;
    }
  }
  return r;
}

// Calls drawn from a small pool so repeats are common, the same call with
// different provinces included.
std::vector<DbEntry> RandomEntries(std::mt19937& rng, std::size_t n, int distinctCalls) {
  std::uniform_int_distribution<int> call(0, distinctCalls - 1), province(0, 3);
  std::vector<DbEntry> out;
  for (std::size_t i = 0; i < n; ++i) {
    const int p = province(rng);
    out.push_back({"SP" + std::to_string(call(rng)), p == 3 ? "" : std::string(1, static_cast<char>('K' + p))});
  }
  return out;
}

TEST(CleanEntries, KeepsTheFirstOfEveryEntryInFileOrder) {
  const std::vector<DbEntry> in = {{"SP1ABC", "K"}, {"SP1ABC", "K"}, {"SP1ABC", "W"}, {"", ""}, {"", ""},
                                   {"SP2X", ""},    {"SP1ABC", "W"}, {"SP2X", "K"}};
  const std::vector<DbEntry> want = {{"SP1ABC", "K"}, {"SP1ABC", "W"}, {"", ""}, {"SP2X", ""}, {"SP2X", "K"}};
  EXPECT_EQ(CleanEntries(in), want);
}

TEST(CleanEntries, ReportsTheFilePositionOfEachKeptEntry) {
  const std::vector<DbEntry> in = {{"A", "K"}, {"A", "K"}, {"B", "K"}, {"A", "K"}, {"C", ""}};
  std::vector<std::pair<std::size_t, std::size_t>> told;
  CleanEntries(in, [&](std::size_t i, std::size_t n) { told.emplace_back(i, n); });
  EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 5}, {3, 5}, {5, 5}}));
}

TEST(CleanEntries, MatchesTheEntryByEntryComparisonOnRandomFiles) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const auto in = RandomEntries(rng, 400, 60 + round * 10);
    EXPECT_EQ(CleanEntries(in), SlowClean(in)) << "round " << round;
  }
}

TEST(MergeEntries, WritesSharedEntriesOnceAndCountsEachKind) {
  const std::vector<DbEntry> first = {{"SP1A", "K"}, {"SP1B", "K"}, {"SP1C", "W"}};
  const std::vector<DbEntry> second = {{"SP9Z", "M"}, {"SP1B", "K"}, {"SP1C", "K"}};
  const MergeResult r = MergeEntries(first, second);
  const std::vector<DbEntry> want = {{"SP1A", "K"}, {"SP1B", "K"}, {"SP1C", "W"}, {"SP9Z", "M"}, {"SP1C", "K"}};
  EXPECT_EQ(Lines(r), want);
  EXPECT_EQ(r.counts.fromFirst, 3u);
  EXPECT_EQ(r.counts.inBoth, 1u);
  EXPECT_EQ(r.counts.fromSecond, 2u);
  EXPECT_EQ(r.counts.total, 5u);
  EXPECT_FALSE(r.stopped);
}

TEST(MergeEntries, MatchesTheEntryByEntryComparisonOnRandomFiles) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    const auto first = SlowClean(RandomEntries(rng, 300, 80 + round * 7));
    const auto second = SlowClean(RandomEntries(rng, 300, 80 + round * 5));
    const MergeResult fast = MergeEntries(first, second);
    const MergeResult slow = SlowMerge(first, second);
    EXPECT_EQ(Lines(fast), Lines(slow)) << "round " << round;
    EXPECT_EQ(fast.counts.total, slow.counts.total);
    EXPECT_EQ(fast.counts.inBoth, slow.counts.inBoth);
    EXPECT_EQ(fast.counts.fromFirst, slow.counts.fromFirst);
    EXPECT_EQ(fast.counts.fromSecond, slow.counts.fromSecond);
    EXPECT_EQ(fast.counts.total, fast.counts.fromFirst + fast.counts.fromSecond);
    EXPECT_EQ(EntryCount(second), fast.counts.inBoth + fast.counts.fromSecond);
  }
}

TEST(MergeEntries, StoppedBeforeAnEntryKeepsOnlyWhatCameBefore) {
  const std::vector<DbEntry> first = {{"A", "K"}, {"B", "K"}, {"C", "K"}, {"D", "K"}};
  const std::vector<DbEntry> second = {{"B", "K"}, {"E", "K"}};
  MergeHooks hooks;
  std::vector<std::size_t> asked;
  hooks.goOn = [&](std::size_t i) {
    asked.push_back(i);
    return i < 3;
  };
  const MergeResult r = MergeEntries(first, second, hooks);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(Lines(r), (std::vector<DbEntry>{{"A", "K"}, {"B", "K"}}));
  EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2, 3}));
}

TEST(MergeEntries, ReportsProgressOverBothInputs) {
  const std::vector<DbEntry> first = {{"A", "K"}, {"B", "K"}};
  const std::vector<DbEntry> second = {{"B", "K"}, {"C", "K"}, {"D", "K"}};
  std::vector<std::size_t> firstSeen, secondSeen;
  MergeHooks hooks;
  hooks.firstDone = [&](std::size_t i, std::size_t n) {
    EXPECT_EQ(n, 5u);
    firstSeen.push_back(i);
  };
  hooks.secondDone = [&](std::size_t i, std::size_t n) {
    EXPECT_EQ(n, 5u);
    secondSeen.push_back(i);
  };
  MergeEntries(first, second, hooks);
  EXPECT_EQ(firstSeen, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(secondSeen, (std::vector<std::size_t>{3, 4, 5}));
}

}  // namespace
}  // namespace zelmor::packdb
