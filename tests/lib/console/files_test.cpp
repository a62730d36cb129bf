/*
 * Tests the file helpers that give DOS-style names on a case-sensitive file system: case-blind
 * lookup, wildcard search, text-line reading, atomic replacement, removal of leftover temporaries,
 * an update lock, durable appends and fixed-size record files. Every test runs in its own work
 * directory from InWorkDir, so relative names land there and the directory counts start from
 * empty.
 */
#include "lib/console/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "tests/support/work_dir.h"
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace zelmor {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh current directory, as the programs do.
class FilesTest : public testing::InWorkDir {
 protected:
};

TEST_F(FilesTest, NamesAreFoundWhateverTheirCase) {
  Put("sp_call.dat", "x");
  EXPECT_TRUE(FileExists("SP_CALL.DAT"));
  EXPECT_EQ(ResolveName("SP_CALL.DAT"), "sp_call.dat");
  EXPECT_EQ(ResolveName("NEW.LOG"), "NEW.LOG");  // a new file keeps the given spelling
  fs::create_directory("TEST.LOG");
  EXPECT_FALSE(FileExists("test.log"));  // a directory is not a file
}

TEST_F(FilesTest, WildcardSearchIsCaseBlindAndSorted) {
  for (const char* n : {"b.par", "A.PAR", "C.PAR", "a.log", "PAR"}) Put(n, "");
  fs::create_directory("D.PAR");
  // Only regular files match, so the directory D.PAR and the dotless PAR are left out; the sort is
  // by bytes, which puts upper case before lower case.
  EXPECT_EQ(FindFiles("*.PAR"), (std::vector<std::string>{"A.PAR", "C.PAR", "b.par"}));
  EXPECT_EQ(FindFiles("?.LOG"), (std::vector<std::string>{"a.log"}));
}

TEST(Wildcard, MatchesDosPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*.PAR", "CONTEST.par", true}, {"*.PAR", "CONTEST.PARX", false}, {"?.LOG", "AB.LOG", false},
               {"*", "anything", true},         {"A*B*C", "AxxBxxC", true},         {"A*B", "AxxBxC", false}};
  // The false cases show that a pattern must cover the whole name and that ? stands for exactly
  // one character.
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FilesTest, TextLinesEndWithCrLfOrLfAndStopAtCtrlZ) {
  // The last line needs no line end, and an empty line between two line ends is kept.
  Put("T.TXT", "one\r\ntwo\nthree\r\n\r\nlast");
  std::vector<std::string> lines;
  ASSERT_EQ(ReadTextLines("t.txt", lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
  // This Ctrl-Z is followed only by blanks, a tab, line ends and more Ctrl-Zs, so it and
  // everything after it are dropped.
  Put("Z.TXT", "a\r\nb\r\n\x1a\r\n \x1a\x1a\t\n");
  ASSERT_EQ(ReadTextLines("Z.TXT", lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

TEST_F(FilesTest, CrAloneEndsALineAndAStrayCtrlZIsText) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\rtwo\rthree\r", {"one", "two", "three"}},
      {"one\r\rtwo\r\n\nthree", {"one", "", "two", "", "three"}},
      {"a\r\n\x1a\r\nb\r\n", {"a", "\x1a", "b"}},
      {"a\x1a b\r\n\x1a", {"a\x1a b"}},
      {"\x1a\x1a", {}},
  };
  // A Ctrl-Z ends the text only when nothing but more Ctrl-Zs and blank line ends follows; one
  // followed by another line stays as a line of its own.
  for (const Case& c : cases) {
    Put("T.TXT", c.bytes);
    std::vector<std::string> lines;
    ASSERT_EQ(ReadTextLines("T.TXT", lines), 0);
    EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(FilesTest, ReadFailuresReportTheirCause) {
  std::string bytes;
  // Failures come back as errno values, with 0 for success.
  EXPECT_EQ(ReadFileBytes("MISSING.DAT", bytes), ENOENT);
  fs::create_directory("DIR.DAT");
  EXPECT_EQ(ReadFileBytes("DIR.DAT", bytes), EISDIR);
  EXPECT_EQ(DeleteFile("MISSING.DAT"), ENOENT);
  EXPECT_EQ(RenameFile("MISSING.DAT", "X.DAT"), ENOENT);
}

TEST_F(FilesTest, AtomicWriteReplacesTheExistingSpellingAndLeavesNoTemporary) {
  Put("contest.par", "old");
  ::chmod("contest.par", 0600);
  ASSERT_EQ(WriteFileAtomic("CONTEST.PAR", "new\r\n"), 0);
  EXPECT_EQ(Get("contest.par"), "new\r\n");
  // The write went into the existing lower-case file instead of creating a second, upper-case one
  // beside it.
  EXPECT_FALSE(fs::exists("CONTEST.PAR") && !fs::equivalent("CONTEST.PAR", "contest.par"));
  // The 0600 mode of the replaced file survives the replacement.
  EXPECT_EQ(fs::status("contest.par").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Only contest.par is left, so the temporary used for the atomic write is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, NamesWithADirectoryPartAreFoundAndWrittenThere) {
  fs::create_directory("sub");
  Put("sub/A.DAT", "old");
  EXPECT_EQ(FindExisting("sub/a.dat"), std::optional<std::string>("sub/A.DAT"));
  ASSERT_EQ(WriteFileAtomic("sub/a.dat", "new"), 0);
  EXPECT_EQ(Get("sub/A.DAT"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 1);
  // The temporary was made beside the target in sub and removed afterwards, so sub holds one file
  // and the current directory only sub.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, OnlyTheTemporariesOfOurTargetsAreRemoved) {
  for (const char* name : {".TEST.LOG.a1B2c3", ".test.par.ZZZZZZ", ".OTHER.LOG.a1B2c3", ".TEST.LOG.a1B2c", ".TEST.LOG.a1B2c3d",
                           ".TEST.LOG.a1-2c3", ".TEST.LOG", "TEST.LOG.a1B2c3", ".TESTXLOG.a1B2c3"})
    Put(name, "x");
  fs::create_directory(".TEST.BAD.dir123");
  const int removed = RemoveAtomicTemporaries([](std::string_view target) {
    return target.size() > 5 && WildcardMatch("TEST.*", target);
  });
  // Only .TEST.LOG.a1B2c3 and .test.par.ZZZZZZ are removed; the rest fail on a leading dot, a
  // six-character letter-or-digit suffix, or the predicate, and the directory is kept although its
  // name fits.
  EXPECT_EQ(removed, 2);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".OTHER.LOG.a1B2c3", ".TEST.BAD.dir123", ".TEST.LOG", ".TEST.LOG.a1-2c3",
                                            ".TEST.LOG.a1B2c", ".TEST.LOG.a1B2c3d", ".TESTXLOG.a1B2c3",
                                            "TEST.LOG.a1B2c3"}));
}

TEST_F(FilesTest, TheUpdateLockIsExclusiveAndFollowsAReplacedFile) {
  Put("DB.DAT", "old");
  FileUpdateLock first;
  ASSERT_EQ(first.Acquire("db.dat", std::chrono::milliseconds(0)), 0);
  const int probe = ::open("DB.DAT", O_RDONLY);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);  // held
  ::close(probe);
  ASSERT_EQ(WriteFileAtomic("DB.DAT", "new"), 0);  // the name now points at a new file
  FileUpdateLock second;
  ASSERT_EQ(second.Acquire("DB.DAT", std::chrono::milliseconds(0)), 0);  // takes the new file's lock without waiting for the old one's
  const int again = ::open("DB.DAT", O_RDONLY);
  EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
  ::close(again);
  FileUpdateLock created;
  // Acquiring the lock on a missing name creates the file.
  EXPECT_EQ(created.Acquire("NEW.DAT", std::chrono::milliseconds(0)), 0);
  EXPECT_TRUE(FileExists("NEW.DAT"));
}

TEST_F(FilesTest, AppendCreatesAndExtends) {
  ASSERT_EQ(AppendFileDurable("L.QSL", "a"), 0);
  // The lower-case name finds the same file, so the second append extends it.
  ASSERT_EQ(AppendFileDurable("l.qsl", "b"), 0);
  EXPECT_EQ(Get("L.QSL"), "ab");
}

TEST_F(FilesTest, RenameReplacesTheTargetAndDeleteRemoves) {
  Put("db1.tmp", "new");
  Put("SP.DAT", "old");
  // The target spelling resolves to the existing SP.DAT, which the rename replaces.
  ASSERT_EQ(RenameFile("DB1.TMP", "sp.dat"), 0);
  EXPECT_EQ(Get("SP.DAT"), "new");
  EXPECT_FALSE(FileExists("DB1.TMP"));
  ASSERT_EQ(DeleteFile("sp.DAT"), 0);
  EXPECT_FALSE(FileExists("SP.DAT"));
}

TEST_F(FilesTest, RecordsAreWrittenInPlaceAndATornTailIsSeen) {
  // Records are 4 bytes and indexes count records, so index 2 starts at byte 8.
  RecordFile f(4);
  ASSERT_EQ(f.OpenUpdate("R.LOG"), 0);
  ASSERT_EQ(f.WriteDurable(0, "AAAA"), 0);
  ASSERT_EQ(f.WriteDurable(2, "CCCC"), 0);  // past the end: the gap reads as zeros
  ASSERT_EQ(f.WriteDurable(0, "aaaa"), 0);
  // The count follows the highest record written, 3 here with the gap included.
  EXPECT_EQ(f.RecordCount(), 3);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_EQ(Get("R.LOG"), std::string("aaaa\0\0\0\0CCCC", 12));

  Put("R.LOG", Get("R.LOG") + "xy");  // a write cut short by a crash
  RecordFile r(4);
  ASSERT_EQ(r.OpenRead("r.log"), 0);
  EXPECT_EQ(r.RecordCount(), 3);
  // The 2 bytes after the last whole record are reported apart and are not counted as a record.
  EXPECT_EQ(r.TrailingBytes(), 2);
  char rec[4];
  ASSERT_EQ(r.Read(2, rec), 0);
  EXPECT_EQ(std::string(rec, 4), "CCCC");
  EXPECT_NE(r.Read(3, rec), 0);  // the torn tail is not a record
}

TEST_F(FilesTest, ManyRecordsAreReadAtOnceAndAnEarlyEndSaysHowManyCameWhole) {
  Put("R.LOG", "AAAABBBBCCCCxy");
  RecordFile r(4);
  ASSERT_EQ(r.OpenRead("R.LOG"), 0);
  char recs[16] = {};
  std::int64_t done = -1;
  // Reading 2 records from index 1 copies bytes 4 to 11.
  ASSERT_EQ(r.ReadMany(1, 2, recs, done), 0);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(std::string(recs, 8), "BBBBCCCC");
  EXPECT_EQ(r.ReadMany(0, 4, recs, done), EIO);  // the file ended in the fourth
  // done counts the whole records copied before the end, and those remain in the buffer.
  EXPECT_EQ(done, 3);
  EXPECT_EQ(std::string(recs, 12), "AAAABBBBCCCC");
  EXPECT_EQ(r.ReadMany(0, 0, recs, done), 0);
  // Asking for zero records succeeds and reports none.
  EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace zelmor
