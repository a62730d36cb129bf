/*
 * Checks how MatchPartial lists calls for a partial entry. It draws on three sources: the calls
 * logged in the QSO table, the known calls that BuildKnownCalls builds from database and SCP
 * calls, and near misses one edit away from the text. Load fills the table and then builds the
 * known calls. Listed runs the match and renders each listed cell as tagged text, keeping the
 * overflow count in more_. Each table-driven test resets table_ and sources_ before each case.
 * DatabaseCalls and OneEditApart, which the matching leans on, are checked on their own.
 */
#include "logger/core/partial_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/core/call_index.h"
#include "logger/core/qso_table.h"

namespace zelmor {
namespace {

using Kind = PartialKind;

// One listed cell as a short text: "L:SP9ABC", "K:..." or "N:..." for the
// log, the known calls and the near misses.
std::string Cell(const PartialMatch& m) {
  // Any kind other than kLogged and kKnown is shown as a near miss, so the tag has only three
  // values.
  const char* tag = m.kind == Kind::kLogged ? "L:" : m.kind == Kind::kKnown ? "K:" : "N:";
  return tag + m.call;
}

// One table row: what labels a failure, listed is the expected cell texts in order, and more is
// the expected count of matches left out of the cells.
struct Case {
  const char* what;
  std::vector<std::string> log;    // QSO 1, 2, ...
  std::vector<std::string> known;  // database and SCP calls, as they come
  int current;                     // the entry line's record; log size + 1 for a new QSO
  std::string text;
  std::vector<std::string> listed;
  // Defaults to 0, so rows that fit in the cells need not spell it out.
  std::size_t more = 0;
};

class PartialSourcesTest : public ::testing::Test {
 protected:
  // Slots are numbered from 1, so log[i] lands in slot i + 1. NextRecord is set one past the last
  // logged QSO. BuildKnownCalls runs only after the table is filled and is handed the table as
  // well.
  void Load(const std::vector<std::string>& log, std::vector<std::string> known, int current) {
    for (std::size_t i = 0; i < log.size(); ++i) table_.Slot(static_cast<int>(i) + 1).Call = log[i];
    table_.NextRecord = static_cast<int>(log.size()) + 1;
    table_.CurrentRecord = current;
    BuildKnownCalls(sources_, std::move(known), table_);
  }
  // MatchPartial is given 28 cells unless a test asks otherwise; more_ is overwritten on every
  // call, so it always belongs to the latest match.
  std::vector<std::string> Listed(const std::string& text, std::size_t cells = 28) {
    const PartialMatches m = MatchPartial(sources_, table_, text, cells);
    std::vector<std::string> cells_text;
    for (const auto& c : m.listed) cells_text.push_back(Cell(c));
    more_ = m.more;
    return cells_text;
  }
  QsoTable table_;
  PartialSources sources_;
  std::size_t more_ = 0;
};

TEST_F(PartialSourcesTest, MatchesTheThreeSourcesInTheirOrder) {
  const Case cases[] = {
      {"the log first, in log order, as the log alone lists it",
       {"SP9ABC", "DL9AB", "SQ2XYZ", "SP9ABD/P", "9A1AB", "SO9AB"}, {}, 7, "9AB",
       {"L:SP9ABC", "L:DL9AB", "L:SP9ABD/P", "L:SO9AB"}},
      {"a call worked twice is listed twice, as the log lists it",
       {"SP5AA", "SP5AA"}, {}, 3, "SP5", {"L:SP5AA", "L:SP5AA"}},
      {"known calls after the log, sorted, those in the log not again",
       {"SP9ABX"}, {"SQ9ABZ", "SP9ABX", "SP9ABA"}, 2, "9AB", {"L:SP9ABX", "K:SP9ABA", "K:SQ9ABZ"}},
      {"a call in the database and in the SCP file is listed once",
       {}, {"SP5AA", "SP5AB", "SP5AA"}, 1, "SP5", {"K:SP5AA", "K:SP5AB"}},
      {"two characters are enough with an empty log", {}, {"SP9ABC", "SQ1AA"}, 1, "SP", {"K:SP9ABC"}},
      {"near miss: one character substituted", {}, {"SP9ABC", "SP9XYZ"}, 1, "SP9ABD", {"N:SP9ABC"}},
      {"near miss: one character left out in typing", {}, {"SP9ABC"}, 1, "SP9BC", {"N:SP9ABC"}},
      {"near miss: one character too many typed", {}, {"SP9ABC"}, 1, "SP9AXBC", {"N:SP9ABC"}},
      {"near misses of logged calls too, after the known ones by call",
       {"SP9ABE"}, {"SP9ABC"}, 2, "SP9ABD", {"N:SP9ABC", "N:SP9ABE"}},
      {"a near miss in both sources is listed once", {"SP9ABC"}, {"SP9ABC"}, 2, "SP9ABD", {"N:SP9ABC"}},
      {"two characters apart is no near miss", {}, {"SP9ABC"}, 1, "SP9AXY", {}},
      {"a swap of two characters is two edits", {}, {"SP9ABC"}, 1, "SP9BAC", {}},
      {"no near misses for a known call", {}, {"SP9ABC", "SP9ABD"}, 1, "SP9ABD", {"K:SP9ABD"}},
      {"no near misses for a logged call", {"SP9ABD"}, {"SP9ABC"}, 2, "SP9ABD", {"L:SP9ABD"}},
      {"no near misses below three characters", {}, {"SP"}, 1, "SQ", {}},
      {"a longer call holding the text is listed as a match, not as a near miss",
       {}, {"SP9ABCD"}, 1, "SP9ABC", {"K:SP9ABCD"}},
      {"the edited record is never listed", {"SP5AA", "SP5BB", "SP5CC"}, {}, 2, "SP5", {"L:SP5AA", "L:SP5CC"}},
      {"the edited record's call still comes from the known calls",
       {"SP5AA", "SP5BB"}, {"SP5BB"}, 2, "SP5", {"L:SP5AA", "K:SP5BB"}},
      {"the edited record does not make its call known", {"SP9ABD"}, {"SP9ABC"}, 1, "SP9ABD", {"N:SP9ABC"}},
      {"nothing matches", {"SP5AA"}, {"SP5AB"}, 2, "XYZ", {}},
  };
  // A fresh table and fresh sources per row keep one row's log or known calls from leaking into
  // the next.
  for (const Case& c : cases) {
    table_ = QsoTable{};
    sources_ = PartialSources{};
    Load(c.log, c.known, c.current);
    EXPECT_EQ(Listed(c.text), c.listed) << c.what;
    EXPECT_EQ(more_, c.more) << c.what;
  }
}

// With 28 cells, up to 28 matches are all listed. Past that, only 27 are listed and the 28th cell
// carries the count of the rest. For example, 29 matches give 27 listed and more = 29 - 27 = 2.
TEST_F(PartialSourcesTest, MoreMatchesThanCellsLeaveTheLastCellForTheirCount) {
  const struct {
    int matches;
    std::size_t listed, more;
  } cases[] = {{27, 27, 0}, {28, 28, 0}, {29, 27, 2}, {100, 27, 73}};
  for (const auto& c : cases) {
    table_ = QsoTable{};
    sources_ = PartialSources{};
    std::vector<std::string> known;
    // Calls SP100, SP101 and so on all hold "SP", and SP100 sorts first among the known calls.
    for (int i = 0; i < c.matches; ++i) known.push_back("SP" + std::to_string(100 + i));
    Load({}, known, 1);
    const std::vector<std::string> cells = Listed("SP");
    EXPECT_EQ(cells.size(), c.listed) << c.matches;
    EXPECT_EQ(more_, c.more) << c.matches;
    EXPECT_EQ(cells.front(), "K:SP100");
  }
}

// The log holds SP5A10 to SP5A39 (30 calls) and the known calls SP5B10 to SP5B29 (20) plus SP5A15,
// which is already logged. The log fills the 27 cells first, from SP5A10 to SP5A36. The rest is 30
// + 20 - 27 = 23, with SP5A15 counted once.
TEST_F(PartialSourcesTest, TheCountBeyondTheCellsCoversEverySource) {
  std::vector<std::string> log, known;
  for (int i = 10; i < 40; ++i) log.push_back("SP5A" + std::to_string(i));
  for (int i = 10; i < 30; ++i) known.push_back("SP5B" + std::to_string(i));
  known.push_back("SP5A15");  // logged: counted with the log only
  Load(log, known, 31);
  const std::vector<std::string> cells = Listed("SP5");
  ASSERT_EQ(cells.size(), 27u);
  EXPECT_EQ(cells.front(), "L:SP5A10");
  EXPECT_EQ(cells.back(), "L:SP5A36");
  EXPECT_EQ(more_, 30u + 20u - 27u);
}

// The sources are built once. Later changes to the table's calls, NextRecord and CurrentRecord
// change the results without any rebuild.
TEST_F(PartialSourcesTest, ACallChangedInTheTableIsMatchedAsItIsNow) {
  Load({"SP5AA", "SP5BB", "SP5CC"}, {"SQ7ZZ"}, 4);
  EXPECT_EQ(Listed("SP5"), (std::vector<std::string>{"L:SP5AA", "L:SP5BB", "L:SP5CC"}));
  table_.Slot(2).Call = "SQ7ZZ";  // edited in place on the entry line, then left
  EXPECT_EQ(Listed("SP5"), (std::vector<std::string>{"L:SP5AA", "L:SP5CC"}));
  // The edited slot now matches under its new call, and one changed character still finds it as a
  // near miss.
  EXPECT_EQ(Listed("Q7"), (std::vector<std::string>{"L:SQ7ZZ"}));
  EXPECT_EQ(Listed("SQ7ZY"), (std::vector<std::string>{"N:SQ7ZZ"}));
  table_.Slot(2).Call = "SP5";  // shortened: the bytes past the length stay
  // The shortened "SP5" no longer holds "Q7", so SQ7ZZ is listed only as a known call.
  EXPECT_EQ(Listed("Q7"), (std::vector<std::string>{"K:SQ7ZZ"}));
  table_.Slot(4).Call = "SQ7ZX";  // a new QSO logged
  table_.NextRecord = table_.CurrentRecord = 5;
  EXPECT_EQ(Listed("Q7"), (std::vector<std::string>{"L:SQ7ZX", "K:SQ7ZZ"}));
  table_.NextRecord = table_.CurrentRecord = 2;  // the log cut back
  // With NextRecord at 2, only slot 1 counts as logged, so slot 4's SQ7ZX is no longer listed even
  // though its bytes remain.
  EXPECT_EQ(Listed("SQ7Z"), (std::vector<std::string>{"K:SQ7ZZ"}));
  EXPECT_EQ(Listed("SP5"), (std::vector<std::string>{"L:SP5AA"}));
}

// Thousands of known calls filed at once and a log filed QSO by QSO: both
// hash tables grow many times over their first size, and every call is
// still found one character away.
TEST_F(PartialSourcesTest, EveryCallIsFoundAfterTheIndexesGrew) {
  std::vector<std::string> known;
  // 3000 known calls, SP1000K to SP3999K, filed in one BuildKnownCalls call.
  for (int n = 1000; n < 4000; ++n) known.push_back("SP" + std::to_string(n) + "K");
  Load({}, known, 1);
  const int logged = 400;
  // Each QSO is filed and the log advanced before it is looked up. Changing its last character to
  // Z must find it as the only near miss while the index grows.
  for (int i = 1; i <= logged; ++i) {
    table_.Slot(i).Call = "SQ" + std::to_string(1000 + i) + "L";
    table_.NextRecord = table_.CurrentRecord = i + 1;
    ASSERT_EQ(Listed("SQ" + std::to_string(1000 + i) + "Z"),
              (std::vector<std::string>{"N:SQ" + std::to_string(1000 + i) + "L"}));
  }
  // Checked again once all 400 are in, so growth after a call was filed has not lost it.
  for (int i = 1; i <= logged; ++i)
    EXPECT_EQ(Listed("SQ" + std::to_string(1000 + i) + "Z"),
              (std::vector<std::string>{"N:SQ" + std::to_string(1000 + i) + "L"}));
  for (int n = 1000; n < 4000; ++n)
    EXPECT_EQ(Listed("SP" + std::to_string(n) + "Z"), (std::vector<std::string>{"N:SP" + std::to_string(n) + "K"}));
}

// Blanks around the call part are not part of the call.
TEST(DatabaseCalls, TakeTheCallPartOfEntriesWithAPolishPrefix) {
  // The database is allocated before Entries is written, and DbCount is advanced by hand per
  // entry.
  CallDatabase db;
  AllocateCallDatabase(db);
  for (const char* entry : {"SP9ABC        K", "DL1ABC        K", "SQ5X", "  SN2AA       W", "HF0POL/P      R"})
    db.Entries[db.DbCount++] = entry;
  // Only the call part before the blanks is kept, and leading blanks are dropped, as in "  SN2AA".
  // An entry with nothing after the call, SQ5X, is kept. The DL1ABC entry is not returned.
  EXPECT_EQ(DatabaseCalls(db), (std::vector<std::string>{"SP9ABC", "SQ5X", "SN2AA", "HF0POL/P"}));
}

// Equal strings are not one edit apart, a swap of two characters counts as two edits, and a
// one-character string is one deletion from the empty string.
TEST(OneEditApart, TellsOneSubstitutionInsertionOrDeletion) {
  const struct {
    const char *a, *b;
    bool apart;
  } cases[] = {
      {"SP9ABC", "SP9ABD", true},  {"SP9ABC", "SP9BC", true},  {"SP9ABC", "SP9ABCD", true},
      {"SP9ABC", "XSP9ABC", true}, {"SP9ABC", "SP9ABC", false}, {"SP9ABC", "SP9BAC", false},
      {"SP9ABC", "SP9A", false},   {"A", "", true},              {"", "", false},
      {"SP9ABC", "TP9ABD", false},
  };
  for (const auto& c : cases) {
    // Each pair is checked in both orders, so the result must not depend on which argument is the
    // typed text.
    EXPECT_EQ(OneEditApart(c.a, c.b), c.apart) << c.a << " " << c.b;
    EXPECT_EQ(OneEditApart(c.b, c.a), c.apart) << c.b << " " << c.a;
  }
}

}  // namespace
}  // namespace zelmor
