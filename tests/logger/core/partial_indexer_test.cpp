/*
 * Checks that the partial-call list stays the same while the index of known and logged calls is
 * built on another thread, after the index is handed over, and when the build is given up. The
 * fixture fills a table with 600 generated calls, a known list sharing 40 of them, and a station
 * log from another station. Differences then compares, for every text, width and station choice,
 * the list from the sources under test with one from indexes built afresh.
 */
#include "logger/core/partial_indexer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "logger/core/partial_sources.h"
#include "logger/core/qso_table.h"
#include "logger/core/station_log.h"

namespace zelmor {
namespace {

// The list as text, the count of the others last: "L:SP9ABC K:SQ5X +3".
std::string Listed(PartialSources& sources, const QsoTable& table, const std::string& text, std::size_t cells,
                   const StationLog* station) {
  const PartialMatches m = MatchPartial(sources, table, text, cells, station);
  std::string out;
  for (const PartialMatch& c : m.listed)
    out += (c.kind == PartialKind::kLogged ? "L:" : c.kind == PartialKind::kKnown ? "K:" : "N:") + c.call + " ";
  return out + "+" + std::to_string(m.more);
}

// Calls that share prefixes, suffixes and near neighbours, from a fixed
// sequence, so that every source has matches for the texts below.
std::vector<std::string> Calls(std::uint32_t seed, int count) {
  const char* prefixes[] = {"SP", "SQ", "SO", "SN", "3Z", "HF"};
  std::vector<std::string> calls;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Unless bits 8 and 9 of the seed are both zero, one of the first four prefixes is taken, so
    // about three calls in four start SP, SQ, SO or SN; otherwise the call starts with 3Z or HF.
    std::string call = prefixes[seed >> 8 & 3 ? (seed >> 12) % 4 : 4 + (seed >> 12) % 2];
    call += static_cast<char>('0' + (seed >> 16) % 10);
    // Two or three letters from A to F follow the digit, so many calls share suffixes.
    for (int k = 0; k < 2 + static_cast<int>(seed >> 20 & 1); ++k) call += static_cast<char>('A' + (seed >> (22 + 2 * k)) % 6);
    // The top four bits are zero about once in sixteen calls, which adds /P.
    if ((seed >> 28) == 0) call += "/P";
    calls.push_back(call);
  }
  return calls;
}

// ZZZ matches no generated call, since each holds at most one Z.
const char* const kTexts[] = {"SP", "9A", "P/", "SP9", "Q5AB", "SP1AB", "SN3BCA", "3Z0AA", "SQ9ABE", "/P", "ZZZ"};

class PartialIndexerTest : public ::testing::Test {
 protected:
  PartialIndexerTest() {
    const std::vector<std::string> log = Calls(7, 600);
    for (std::size_t i = 0; i < log.size(); ++i) table_.Slot(static_cast<int>(i) + 1).Call = log[i];
    table_.NextRecord = table_.CurrentRecord = static_cast<int>(log.size()) + 1;
    known_ = Calls(11, 900);
    known_.insert(known_.end(), log.begin(), log.begin() + 40);  // some known calls are logged
    station_.own = "A";
    std::uint32_t nr = 0;
    for (const std::string& call : Calls(13, 30)) {
      QsoRecord r;
      r.Call = call;
      // Every merged QSO comes from station B, not the own station A, with numbers rising from 1.
      MergeStationQso(station_, StationQso{"B", ++nr, 1, r});
    }
  }
  // Each text's list from `sources` against the list of indexes built
  // afresh from the table as it is now; empty when they all agree.
  std::string Differences(PartialSources& sources) {
    PartialSources fresh;
    BuildKnownCalls(fresh, known_, table_);
    std::string differences;
    for (const char* text : kTexts)
      for (const std::size_t cells : {std::size_t{28}, std::size_t{5}})
        for (const StationLog* station : std::array<const StationLog*, 2>{nullptr, &station_}) {
          const std::string got = Listed(sources, table_, text, cells, station);
          const std::string want = Listed(fresh, table_, text, cells, station);
          if (got != want) differences += std::string(text) + ": " + got + " != " + want + "\n";
        }
    return differences;
  }
  QsoTable table_;
  std::vector<std::string> known_;
  StationLog station_;
};

TEST_F(PartialIndexerTest, TheListIsTheSameBeforeAndAfterTheIndexArrives) {
  PartialSources sources;
  SetKnownCalls(sources, known_);
  PartialIndexer indexer;
  // The indexer works from the logged calls as they stand here; the edits below come after that
  // snapshot.
  indexer.Start(sources.known.calls, LoggedCallsOf(table_));
  EXPECT_FALSE(sources.indexed);
  EXPECT_EQ(Differences(sources), "");

  // Meanwhile a QSO is logged, one is edited in place, and the entry line
  // goes back to a logged QSO.
  table_.Slot(table_.NextRecord).Call = "SP9ABE";
  table_.CurrentRecord = ++table_.NextRecord;
  table_.Slot(3).Call = "SQ5ABC";
  EXPECT_EQ(Differences(sources), "");
  table_.CurrentRecord = 7;
  EXPECT_EQ(Differences(sources), "");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Adoption returns false until the build has finished, so it is polled for up to 20 seconds.
  while (!AdoptPartialIndex(sources, indexer) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(sources.indexed);
  EXPECT_EQ(Differences(sources), "");
  // Both calls were written after the snapshot, yet the adopted index must list them as logged.
  EXPECT_NE(Listed(sources, table_, "9ABE", 28, nullptr).find("L:SP9ABE"), std::string::npos);
  EXPECT_NE(Listed(sources, table_, "Q5ABC", 28, nullptr).find("L:SQ5ABC"), std::string::npos);
  table_.CurrentRecord = table_.NextRecord;
  EXPECT_EQ(Differences(sources), "");
  EXPECT_FALSE(AdoptPartialIndex(sources, indexer));  // handed over once
}

TEST_F(PartialIndexerTest, AGivenUpBuildHandsNothingOver) {
  PartialSources sources;
  SetKnownCalls(sources, known_);
  PartialIndexer indexer;
  indexer.Start(sources.known.calls, LoggedCallsOf(table_));
  indexer.Cancel();
  EXPECT_FALSE(AdoptPartialIndex(sources, indexer));
  EXPECT_FALSE(sources.indexed);
  EXPECT_EQ(Differences(sources), "");
}

TEST(IndexCalls, StopsWhenToldTo) {
  PartialSources sources;
  SetKnownCalls(sources, Calls(3, 20'000));
  // Stop is already set when IndexCalls begins, so even 20,000 known calls produce no index.
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(IndexCalls(sources, {}, stop));
  EXPECT_FALSE(sources.indexed);
}

}  // namespace
}  // namespace zelmor
