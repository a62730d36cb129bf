#include "packdb/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/packdb/packdb_test_support.h"

namespace zelmor::packdb {
namespace {

using testing::Put;
using testing::ScratchDir;

TEST(DbFileName, UpperCasesPlainLettersAndCutsToTwelve) {
  EXPECT_EQ(DbFileName("sp_call.dat"), "SP_CALL.DAT");
  EXPECT_EQ(DbFileName("averylongname.dat"), "AVERYLONGNAM");
  EXPECT_EQ(DbFileName("\x84x.dat"), "\x84X.DAT");
}

TEST(BackupName, ReplacesEverythingFromTheFirstDot) {
  EXPECT_EQ(BackupName("SP_CALL.DAT"), "SP_CALL.OLD");
  EXPECT_EQ(BackupName("A.B.C"), "A.OLD");
  EXPECT_EQ(BackupName("NODOT"), "NODOT.OLD");
  EXPECT_EQ(BackupName("ABCDEFGHIJ.X"), "ABCDEFGHIJ.O");
  EXPECT_EQ(BackupName("ABCDEFGHIJKL"), "ABCDEFGHIJKL");
}

TEST(DbFileName, KeepsTheDirectoryPartAsTyped) {
  EXPECT_EQ(DbFileName("../a.dat"), "../A.DAT");
  EXPECT_EQ(DbFileName("sub/Dir/a.dat"), "sub/Dir/A.DAT");
  EXPECT_EQ(DbFileName("/tmp/x/averylongname.dat"), "/tmp/x/AVERYLONGNAM");
}

TEST(BackupName, StaysBesideAnInputInAnotherDirectory) {
  EXPECT_EQ(BackupName("../A.DAT"), "../A.OLD");
  EXPECT_EQ(BackupName("sub.d/SP_CALL.DAT"), "sub.d/SP_CALL.OLD");
  EXPECT_EQ(BackupName("sub/NODOT"), "sub/NODOT.OLD");
}

TEST(IsValidResultName, RefusesBlanksDrivesDirectoriesAndWildcards) {
  for (const char* good : {"C.DAT", "SP_CALL.DAT", "X-1.TXT", "A!B"}) EXPECT_TRUE(IsValidResultName(good)) << good;
  for (const char* bad : {"", "C:X.DAT", "A B", "DIR/X", "A\\B", "A*", "A?", "(A)", "A+B", "A,B", "A;B", "A<B",
                          "A=B", "A>B", "[A]"})
    EXPECT_FALSE(IsValidResultName(bad)) << bad;
}

struct ClashCase {
  const char *first, *second, *result;
  std::string message;  // empty: the names are apart
};

class NameClashTest : public ::testing::TestWithParam<ClashCase> {};

TEST_P(NameClashTest, RefusesNamesThatWouldOverwriteEachOther) {
  const auto& c = GetParam();
  const auto clash = NameClash(MakeRunNames(c.first, c.second, c.result));
  if (c.message.empty()) {
    EXPECT_FALSE(clash.has_value()) << *clash;
  } else {
    ASSERT_TRUE(clash.has_value());
    EXPECT_EQ(*clash, c.message);
    // Written from column 8 of a 49-column window, it must stop short of
    // the last column, or the bottom row would scroll.
    EXPECT_LE(clash->size(), 41u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameClashTest,
    ::testing::Values(ClashCase{"A.DAT", "B.DAT", "C.DAT", ""}, ClashCase{"a.dat", "B.DAT", "A.DAT", "Error - A.DAT is an input file.."},
                      ClashCase{"A.DAT", "B.DAT", "b.dat", "Error - B.DAT is an input file.."},
                      ClashCase{"A.DAT", "a.dat", "C.DAT", "Error - input files are the same.."},
                      ClashCase{"DB2.TMP", "B.DAT", "C.DAT", "Error - DB2.TMP is a work file.."},
                      ClashCase{"A.DAT", "B.DAT", "db1.tmp", "Error - DB1.TMP is a work file.."},
                      ClashCase{"A.OLD", "B.DAT", "C.DAT", "Error - A.OLD is its own backup.."},
                      ClashCase{"A.DAT", "ABCDEFGHIJKLMN", "C.DAT", "Error - ABCDEFGHIJKL is its own backup.."},
                      ClashCase{"A.DAT", "A.TXT", "C.DAT", "Error - backup A.OLD in use.."},
                      ClashCase{"A.DAT", "B.DAT", "A.OLD", "Error - backup A.OLD in use.."},
                      ClashCase{"LONGNAME1.DAT", "B.DAT", "LONGNAME1.OLD", "Error - backup LONGNAME1.OL in use.."}));

TEST(FileClash, FindsOneFileUnderTwoNames) {
  ScratchDir dir;
  Put("A.DAT", "x\r\n");
  Put("B.DAT", "y\r\n");
  ASSERT_EQ(::link("A.DAT", "SAME.DAT"), 0);
  ASSERT_EQ(::symlink("B.DAT", "C.DAT"), 0);
  EXPECT_FALSE(FileClash(MakeRunNames("A.DAT", "B.DAT", "NEW.DAT")).has_value());
  EXPECT_EQ(FileClash(MakeRunNames("A.DAT", "same.dat", "NEW.DAT")), "Error - input files are the same..");
  EXPECT_EQ(FileClash(MakeRunNames("./A.DAT", "A.DAT", "NEW.DAT")), "Error - input files are the same..");
  EXPECT_EQ(FileClash(MakeRunNames("A.DAT", "B.DAT", "SAME.DAT")), "Error - SAME.DAT is an input file..");
  EXPECT_EQ(FileClash(MakeRunNames("A.DAT", "B.DAT", "C.DAT")), "Error - C.DAT is an input file..");
}

}  // namespace
}  // namespace zelmor::packdb
