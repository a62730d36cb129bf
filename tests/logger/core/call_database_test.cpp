/*
 * Tests the call database, a fixed table of kDbCapacity entry lines loaded from SP_CALL.DAT,
 * searched by FindCall and grown by LearnCall and LearnCommittedCall. A look-up sets FoundInDb,
 * the province hits and their count, which ProvinceIsNewForCall and the learning calls then read,
 * so each look-up must start from empty. Saving waits for a lock on the file no longer than a
 * given patience, then rewrites it with every line it had plus the learnt entries. Every test runs
 * in its own fresh directory and allocates the table before loading.
 */
#include "logger/core/call_database.h"

#include <gtest/gtest.h>

#include "tests/support/work_dir.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/console/files.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

// An entry line as the file holds it: the call padded to 14, then the province.
std::string Entry(std::string call, std::string_view province) {
  // resize pads a short call with blanks and cuts a long one: SP9ABC gets eight blanks, so with a
  // one-letter province the line is 15 characters.
  call.resize(14, ' ');
  return call + std::string(province);
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line, the last one included, ends with CR LF, as the save writes them.
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::vector<std::string> Used(const CallDatabase& db) {
  std::vector<std::string> entries;
  // Only the first DbCount slots are in use; the rest stay empty.
  for (std::size_t i = 0; i < db.DbCount; ++i) entries.push_back(db.Entries[i].Str());
  return entries;
}

std::vector<std::string> Hits(const CallDatabase& db) {
  return {db.DbProvinceHits.begin(), db.DbProvinceHits.begin() + db.DbHitCount};
}

// Each test works in a fresh current directory, as the logger does.
class CallDatabaseTest : public testing::InWorkDir {
 protected:
  void SetUp() override {
    // The base fixture switches the working directory before the table is allocated, so one test's
    // files never reach another.
    InWorkDir::SetUp();
    AllocateCallDatabase(db_);
  }
  static std::vector<std::string> DirectoryNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    // Sorted because directory order is unspecified; tests compare the list to show that no extra
    // file is left.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Loads the given lines as SP_CALL.DAT.
  void LoadLines(const std::vector<std::string>& lines) {
    Put("SP_CALL.DAT", CrLf(lines));
    // An ASSERT in a helper returns only from the helper, so the calling test carries on after a
    // failure.
    ASSERT_EQ(LoadCallDatabase(db_), 0);
  }

  CallDatabase db_;
};

TEST_F(CallDatabaseTest, AllocationGivesSevenThousandEmptySlots) {
  // Nonzero values are set first, so the allocation is seen to reset both the count and the
  // changed flag.
  db_.DbCount = 5;
  db_.DbChanged = true;
  AllocateCallDatabase(db_);
  EXPECT_EQ(db_.Entries.size(), kDbCapacity);
  EXPECT_EQ(db_.DbCount, 0);
  EXPECT_FALSE(db_.DbChanged);
  for (const auto& entry : db_.Entries) ASSERT_TRUE(entry.Empty());
}

TEST_F(CallDatabaseTest, LoadingTakesAtMostSevenThousandEntriesAndSkipsComments) {
  std::vector<std::string> lines, expected;
  for (int i = 1; i <= 7005; ++i) {
    // Comment lines before entries 1000, 2000 up to 7000 add seven lines that take no slot, so the
    // 7000 slots hold SP1 to SP7000 exactly.
    if (i % 1000 == 0) lines.push_back(";comment " + std::to_string(i));  // not counted
    lines.push_back(Entry("SP" + std::to_string(i), "K"));
    if (i <= 7000) expected.push_back(lines.back());
  }
  LoadLines(lines);
  EXPECT_EQ(db_.DbCount, 7000);
  EXPECT_EQ(Used(db_), expected);
  EXPECT_EQ(FindCall(db_, "SP7000"), "K");
  // SP7001 to SP7005 fall past capacity and are not found.
  FindCall(db_, "SP7001");
  EXPECT_FALSE(db_.FoundInDb);
}

TEST_F(CallDatabaseTest, LinesAreCutUpperCasedAndCommentsAndEmptyLinesDropped) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> loaded;
  };
  const Case cases[] = {
      {"lower case", "sp9abc        k", {"SP9ABC        K"}},
      {"beyond 15 ignored", "SP1ABC        Wextra text", {"SP1ABC        W"}},
      {"short line kept", "sp2x", {"SP2X"}},
      {"comment", ";SP9ABC       K", {}},
      {"comment cut", ";", {}},
      {"empty line", "", {}},
      {"blank line kept", "   ", {"   "}},
      {"only a..z upcased", "\x84\xe1z-9/a       b", {"\x84\xe1Z-9/A       B"}},
      {"comment mark later", "SP3;          B", {"SP3;          B"}},
  };
  for (const auto& c : cases) {
    AllocateCallDatabase(db_);
    // Each case sits between two good entries, to show that a dropped or odd line leaves its
    // neighbours loaded unchanged.
    LoadLines({Entry("SP1AAA", "B"), c.line, Entry("SP1ZZZ", "Z")});
    std::vector<std::string> expected{Entry("SP1AAA", "B")};
    expected.insert(expected.end(), c.loaded.begin(), c.loaded.end());
    expected.push_back(Entry("SP1ZZZ", "Z"));
    EXPECT_EQ(Used(db_), expected) << c.what;
  }
}

TEST_F(CallDatabaseTest, LineEndsMayBeLfAloneAndCtrlZEndsTheText) {
  // LF alone and CR LF both end a line. The Ctrl-Z after SP3C stops loading, so neither the blank
  // nor the second Ctrl-Z behind it is loaded.
  Put("SP_CALL.DAT", Entry("SP1A", "B") + "\n" + Entry("SP2B", "C") + "\r\n" + Entry("SP3C", "D") + "\r\n\x1a \r\n\x1a");
  ASSERT_EQ(LoadCallDatabase(db_), 0);
  EXPECT_EQ(Used(db_), (std::vector<std::string>{Entry("SP1A", "B"), Entry("SP2B", "C"), Entry("SP3C", "D")}));
}

// A file of 100 entries with CR-only line ends and a stray Ctrl-Z line in the
// middle loaded 3 entries, and the save then wrote just those 3 back.
TEST_F(CallDatabaseTest, CrOnlyLineEndsAndAStrayCtrlZKeepEveryEntry) {
  std::vector<std::string> entries;
  std::string bytes;
  for (int i = 1; i <= 100; ++i) {
    entries.push_back(Entry("SP" + std::to_string(i) + "AB", "K"));
    // A Ctrl-Z on its own CR-ended line follows the third entry, with 97 entries still to come.
    bytes += entries.back() + (i == 3 ? "\r\x1a\r" : "\r");
  }
  Put("SP_CALL.DAT", bytes);
  ASSERT_EQ(LoadCallDatabase(db_), 0);
  std::vector<std::string> loaded = entries;
  // The Ctrl-Z line is kept as a one-character entry at index 3, just after SP3AB, and the save
  // writes all 101 lines back ended with CR LF.
  loaded.insert(loaded.begin() + 3, "\x1a");
  EXPECT_EQ(Used(db_), loaded);
  FindCall(db_, "SP0NEW");
  LearnCommittedCall(db_, "SP0NEW", "W");
  ASSERT_EQ(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
  loaded.push_back(Entry("SP0NEW", "W"));
  EXPECT_EQ(Get("SP_CALL.DAT"), CrLf(loaded));
}

// Two loggers on two contests in one directory: each save merges, so the
// one that saves last keeps what the other learnt.
TEST_F(CallDatabaseTest, TwoLoggersKeepEachOthersEntries) {
  // Both tables load the same one-line file before either learns anything.
  LoadLines({Entry("SP1AAA", "B")});
  CallDatabase other;
  AllocateCallDatabase(other);
  ASSERT_EQ(LoadCallDatabase(other), 0);
  FindCall(db_, "SP2MINE");
  LearnCommittedCall(db_, "SP2MINE", "C");
  FindCall(other, "SP3THEIRS");
  LearnCommittedCall(other, "SP3THEIRS", "D");
  FindCall(other, "SP2MINE");
  // By the time other saves, db_ has already written SP2MINE, so the merged file holds it once.
  LearnCommittedCall(other, "SP2MINE", "C");  // learnt by both: written once
  ASSERT_EQ(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
  EXPECT_FALSE(db_.DbUnsaved);
  ASSERT_EQ(SaveCallDatabase(other, kCallDatabaseQuitPatience), 0);
  FindCall(db_, "SP4LATER");
  LearnCommittedCall(db_, "SP4LATER", "E");
  EXPECT_TRUE(db_.DbUnsaved);
  ASSERT_EQ(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
  // The final file holds the original line, then the entries in the order the saves reached the
  // file.
  EXPECT_EQ(Get("SP_CALL.DAT"), CrLf({Entry("SP1AAA", "B"), Entry("SP2MINE", "C"), Entry("SP3THEIRS", "D"),
                                      Entry("SP4LATER", "E")}));
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"SP_CALL.DAT"}));
}

// Another process holding the lock (a stopped second logger, a hung peer)
// costs a save no more than its patience: the learnt calls stay unsaved,
// to be tried again.
TEST_F(CallDatabaseTest, ASaveWaitsForAHeldLockOnlyAsLongAsItMay) {
  LoadLines({Entry("SP1AAA", "B")});
  FindCall(db_, "SP2MINE");
  LearnCommittedCall(db_, "SP2MINE", "C");
  // An exclusive flock on a separate descriptor blocks the save's own lock, even within this
  // process.
  const int holder = ::open("SP_CALL.DAT", O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  for (const auto patience : {std::chrono::milliseconds(0), std::chrono::milliseconds(300)}) {
    const auto start = std::chrono::steady_clock::now();
    // With patience 0 the save gives up at once; with 300 ms it gives up after at least that long,
    // in both cases within a second more.
    EXPECT_EQ(SaveCallDatabase(db_, patience), EWOULDBLOCK);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, patience);
    EXPECT_LT(took, patience + std::chrono::milliseconds(1000));
    EXPECT_TRUE(db_.DbUnsaved);
  }
  ::close(holder);
  // Once the lock is released, a save with no patience succeeds and appends SP2MINE.
  ASSERT_EQ(SaveCallDatabase(db_, std::chrono::milliseconds(0)), 0);
  EXPECT_EQ(Get("SP_CALL.DAT"), CrLf({Entry("SP1AAA", "B"), Entry("SP2MINE", "C")}));
}

// Lines the logger does not take (past its 7000 slots, comments) stay in the
// file: a save never leaves fewer lines than the file had.
TEST_F(CallDatabaseTest, SavingNeverDropsLinesOfTheFile) {
  // The comment, the lower-case line and the empty line are loaded differently or not at all, yet
  // the save must write them back unchanged.
  std::vector<std::string> lines{";header", "sp9abc        k", ""};
  for (int i = 1; i <= 7001; ++i) lines.push_back(Entry("SP" + std::to_string(i), "K"));
  LoadLines(lines);
  // The lower-case line plus SP1 to SP6999 fill the 7000 slots; SP7000 and SP7001 exist only in
  // the file.
  ASSERT_EQ(db_.DbCount, kDbCapacity);
  // Lowering both values to 6999 frees the last slot and marks it as the first learnt one, so only
  // SP0NEW is appended.
  db_.DbCount = db_.FirstLearnt = static_cast<std::uint16_t>(kDbCapacity - 1);  // room for one
  LearnCall(db_, "SP0NEW", "W");
  ASSERT_EQ(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
  lines.push_back(Entry("SP0NEW", "W"));
  EXPECT_EQ(Get("SP_CALL.DAT"), CrLf(lines));
}

TEST_F(CallDatabaseTest, MissingFileLeavesTheDatabaseEmpty) {
  EXPECT_EQ(LoadCallDatabase(db_), 0);
  EXPECT_EQ(db_.DbCount, 0);
  FindCall(db_, "SP9ABC");
  EXPECT_FALSE(db_.FoundInDb);
}

TEST_F(CallDatabaseTest, UnreadableFileReportsItsErrno) {
  // A directory in the file's place makes both the load and the save fail.
  fs::create_directory("SP_CALL.DAT");
  EXPECT_NE(LoadCallDatabase(db_), 0);
  LearnCall(db_, "SP1ABC", "K");
  EXPECT_NE(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
}

TEST_F(CallDatabaseTest, LookUpFindsCallsAndSuffixesButNotPrefixes) {
  const std::string fourteen = "SP9ABCDEFGHIJK";
  LoadLines({Entry("SP9ABC", "K"), Entry("SP1XYZ", "B"), Entry("SP9ABC", "M"), Entry("SP9ABCD", "W"),
             Entry(fourteen, "L"), "SP5Q"});
  struct Case {
    std::string call;
    bool found;
    std::string province;
    std::vector<std::string> hits;
  };
  // Traced for 9ABC: with a blank after it, it lies inside both SP9ABC lines, giving hits K then M
  // and province M, but not inside SP9ABCD's line, where D follows.
  const Case cases[] = {
      {"SP9ABC", true, "M", {"K", "M"}},       // the later entry's province is kept
      {"9ABC", true, "M", {"K", "M"}},         // a typed suffix finds the full call
      {"SP9AB", false, "", {}},                // a prefix is not enough
      {"SP1XYZ", true, "B", {"B"}},
      {"SP9ABCD", true, "W", {"W"}},
      {fourteen, true, "L", {"L"}},            // no blank added: contained anywhere
      {fourteen + "XYZ", true, "L", {"L"}},    // cut to 14 first
      {"SP9ABCDEFGHIJ", false, "", {}},        // 13 characters and a blank
      {"SP5Q", false, "", {}},                 // the short line has no blank after the call
      {"SP0NEW", false, "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindCall(db_, c.call), c.province) << c.call;
    EXPECT_EQ(db_.FoundInDb, c.found) << c.call;
    EXPECT_EQ(Hits(db_), c.hits) << c.call;
  }
}

TEST_F(CallDatabaseTest, AnEntryWithoutProvinceIsAHitWithAnEmptyProvince) {
  // The second line is the call and one blank, so it matches with nothing after it; being the last
  // hit, its empty province is returned.
  LoadLines({Entry("SP9ABC", "K"), "SP9ABC "});
  EXPECT_EQ(FindCall(db_, "SP9ABC"), "");
  EXPECT_TRUE(db_.FoundInDb);
  EXPECT_EQ(Hits(db_), (std::vector<std::string>{"K", ""}));
}

TEST_F(CallDatabaseTest, AtMostSixteenHitsAreKeptButTheLastProvinceWins) {
  // Twenty one-letter provinces, the first four repeated at the end.
  const std::string provinces = "BCDFGJKLMOPRSUWZBCDF";  // 20 entries of one call
  std::vector<std::string> lines;
  for (char p : provinces) lines.push_back(Entry("SP7XYZ", std::string(1, p)));
  LoadLines(lines);
  EXPECT_EQ(FindCall(db_, "SP7XYZ"), std::string(1, provinces.back()));
  // Hits stop at kDbMaxHits, the first 16 in file order, while the province returned is the 20th,
  // F.
  ASSERT_EQ(db_.DbHitCount, kDbMaxHits);
  for (std::size_t i = 0; i < kDbMaxHits; ++i) EXPECT_EQ(db_.DbProvinceHits[i], std::string(1, provinces[i]));
}

TEST_F(CallDatabaseTest, LookUpPreFillsOnlyAnEmptyProvinceOfTheNewRecord) {
  LoadLines({Entry("SP9ABC", "K"), Entry("SP9ABC", "M")});
  struct Case {
    std::string call;
    bool newRecord;
    std::string before, after;
  };
  const Case cases[] = {
      {"SP9ABC", true, "", "M"},
      {"SP9ABC", true, "B", "B"},   // the operator's province stays
      {"SP9ABC", false, "", ""},    // an older record is not touched
      {"SP0NEW", true, "", ""},
  };
  for (const auto& c : cases) {
    PString<2> province(c.before);
    // Only a new record whose province is empty takes the last hit, M; a typed province or an
    // older record is left as it was.
    LookUpCall(db_, c.call, c.newRecord, province);
    EXPECT_EQ(province.View(), c.after) << c.call << " new=" << c.newRecord << " before=" << c.before;
  }
}

TEST_F(CallDatabaseTest, EachLookUpStartsAfresh) {
  LoadLines({Entry("SP9ABC", "K")});
  FindCall(db_, "SP9ABC");
  ASSERT_TRUE(db_.FoundInDb);
  // A failed look-up after a found one clears FoundInDb and the hit count, so K no longer counts
  // as known.
  EXPECT_EQ(FindCall(db_, "SP0NEW"), "");
  EXPECT_FALSE(db_.FoundInDb);
  EXPECT_EQ(db_.DbHitCount, 0);
  EXPECT_TRUE(ProvinceIsNewForCall(db_, "K"));
}

TEST_F(CallDatabaseTest, ProvinceIsNewUnlessTheLookUpFoundIt) {
  LoadLines({Entry("SP9ABC", "K"), Entry("SP9ABC", "M")});
  EXPECT_TRUE(ProvinceIsNewForCall(db_, "K"));  // no look-up yet: no hits
  FindCall(db_, "SP9ABC");
  EXPECT_FALSE(ProvinceIsNewForCall(db_, "K"));
  EXPECT_FALSE(ProvinceIsNewForCall(db_, "M"));
  EXPECT_TRUE(ProvinceIsNewForCall(db_, "B"));
}

// Whatever the entry line looked up last (this call, another one, or
// nothing, as when an older QSO is committed after Up), a pair the database
// holds is never learnt again and an unknown one always is.
TEST_F(CallDatabaseTest, CommittingLearnsOnlyUnknownPairs) {
  // SP9ABC with K and M, and SP1XY with B; each case reloads this into a fresh table.
  const std::vector<std::string> file = {Entry("SP9ABC", "K"), Entry("SP9ABC", "M"), Entry("SP1XY", "B")};
  struct Case {
    std::string lookedUp, call, province;
    std::vector<std::string> learnt;
  };
  const Case cases[] = {
      {"SP9ABC", "SP9ABC", "K", {}},
      {"SP9ABC", "SP9ABC", "M", {}},
      {"SP9ABC", "SP9ABC", "B", {Entry("SP9ABC", "B")}},
      {"SP0NEW", "SP0NEW", "W", {Entry("SP0NEW", "W")}},
      {"", "SP9ABC", "K", {}},
      {"SP0NEW", "SP9ABC", "M", {}},
      {"SP1XY", "SP0NEW", "B", {Entry("SP0NEW", "B")}},
      {"", "SP0NEW", "W", {Entry("SP0NEW", "W")}},
  };
  for (const auto& c : cases) {
    const std::string what = c.lookedUp + " then " + c.call + " " + c.province;
    AllocateCallDatabase(db_);
    LoadLines(file);
    // An empty lookedUp means nothing is looked up before committing.
    if (!c.lookedUp.empty()) FindCall(db_, c.lookedUp);
    LearnCommittedCall(db_, c.call, c.province);
    std::vector<std::string> expected = file;
    expected.insert(expected.end(), c.learnt.begin(), c.learnt.end());
    EXPECT_EQ(Used(db_), expected) << what;
    // DbChanged turns true only in the cases that learnt something.
    EXPECT_EQ(db_.DbChanged, !c.learnt.empty()) << what;
    // The whole hit array is empty after committing, not only its counted part.
    for (const auto& hit : db_.DbProvinceHits) EXPECT_TRUE(hit.empty()) << what;
  }
}

TEST_F(CallDatabaseTest, LearntEntriesArePaddedAndCut) {
  // The province KX is cut to K, giving SP1A, ten blanks, then K.
  LearnCall(db_, "SP1A", "KX");
  // The 17-character call is cut to its first 14, and the province follows directly.
  LearnCall(db_, "SP9ABCDEFGHIJKLMN", "B");
  EXPECT_EQ(Used(db_), (std::vector<std::string>{"SP1A          K", "SP9ABCDEFGHIJKB"}));
  EXPECT_TRUE(db_.DbChanged);
  EXPECT_EQ(FindCall(db_, "SP1A"), "K");  // learnt entries are found at once
}

TEST_F(CallDatabaseTest, AFullDatabaseLearnsNothing) {
  std::vector<std::string> lines;
  for (int i = 0; i < 7000; ++i) lines.push_back(Entry("SQ" + std::to_string(i), "P"));
  LoadLines(lines);
  // With all 7000 slots used the learn is dropped: the count stays, DbChanged stays false and the
  // call is not found.
  LearnCall(db_, "SP0NEW", "W");
  EXPECT_EQ(db_.DbCount, 7000);
  EXPECT_FALSE(db_.DbChanged);
  FindCall(db_, "SP0NEW");
  EXPECT_FALSE(db_.FoundInDb);
}

TEST_F(CallDatabaseTest, SavingKeepsTheFileAsItIsAndAddsTheLearntEntriesCrLfEnded) {
  // Lines end with LF alone, and lower case and comments are included.
  Put("SP_CALL.DAT", ";header\nsp9abc        k\n" + Entry("SP1XYZ", "B") + "\n;tail\n");
  ASSERT_EQ(LoadCallDatabase(db_), 0);
  FindCall(db_, "SP2NEW");
  LearnCommittedCall(db_, "SP2NEW", "W");
  ASSERT_EQ(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
  // Every original line comes back byte for byte except that its end becomes CR LF, followed by
  // the learnt entry.
  EXPECT_EQ(Get("SP_CALL.DAT"), CrLf({";header", "sp9abc        k", Entry("SP1XYZ", "B"), ";tail", Entry("SP2NEW", "W")}));
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"SP_CALL.DAT"}));  // no temporary file left
}

TEST_F(CallDatabaseTest, SavingAnEmptyDatabaseLeavesAnEmptyFile) {
  ASSERT_EQ(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
  // A save with nothing loaded or learnt still creates the file, empty.
  EXPECT_EQ(Get("SP_CALL.DAT"), "");
}

TEST_F(CallDatabaseTest, TheFileIsFoundAndRewrittenWhateverTheCaseOfItsName) {
  // Only a lower-case name exists on disk.
  Put("sp_call.dat", CrLf({Entry("SP9ABC", "K")}));
  ASSERT_EQ(LoadCallDatabase(db_), 0);
  EXPECT_EQ(FindCall(db_, "SP9ABC"), "K");
  LearnCall(db_, "SP0NEW", "W");
  ASSERT_EQ(SaveCallDatabase(db_, kCallDatabaseQuitPatience), 0);
  // The file is rewritten under its own lower-case name, and no upper-case copy is made.
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"sp_call.dat"}));
  EXPECT_EQ(Get("sp_call.dat"), CrLf({Entry("SP9ABC", "K"), Entry("SP0NEW", "W")}));
}

}  // namespace
}  // namespace zelmor
