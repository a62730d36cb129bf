#include "packdb/db_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/packdb/packdb_test_support.h"

namespace zelmor::packdb {
namespace {

using testing::CrLf;
using testing::Exists;
using testing::Get;
using testing::Put;
using testing::ScratchDir;

TEST(ReadDbFile, ReadsEveryLineFoundCaseBlind) {
  ScratchDir dir;
  Put("sp_call.dat", "sp1abc        k\r\n;note\r\n\r\nSP2X\n");
  std::vector<DbEntry> entries;
  ASSERT_FALSE(ReadDbFile("SP_CALL.DAT", entries).has_value());
  EXPECT_EQ(entries, (std::vector<DbEntry>{{"SP1ABC", "K", ""}, {"", "", ";note"}, {"", "", ""}, {"SP2X", "", ""}}));
}

TEST(WriteDbFile, WritesOneLinePerEntryAndNothingElse) {
  ScratchDir dir;
  Put("OUT.DAT", "old content that is longer than the new one\r\n");
  ASSERT_FALSE(WriteDbFile("out.dat", {{"SP1ABC", "K", ""}, {"", "", ""}}).has_value());
  EXPECT_EQ(Get("OUT.DAT"), "SP1ABC        K\r\n" + std::string(14, ' ') + "\r\n");
  EXPECT_FALSE(Exists("out.dat"));
}

TEST(MakeBackup, KeepsTheFormerContentThroughTheInputsReplacement) {
  ScratchDir dir;
  const std::string former = CrLf({"SP1A          K", "SP1A          K"});
  Put("A.DAT", former);
  Put("A.OLD", "an older backup\r\n");
  ::chmod("A.DAT", 0640);
  Put("DB1.TMP", CrLf({"SP1A          K"}));

  ASSERT_FALSE(MakeBackup("A.DAT", "A.OLD").has_value());
  EXPECT_EQ(Get("A.OLD"), former);
  EXPECT_EQ(Get("A.DAT"), former);

  ASSERT_FALSE(InstallCleaned("DB1.TMP", "a.dat").has_value());
  EXPECT_EQ(Get("A.DAT"), CrLf({"SP1A          K"}));
  EXPECT_EQ(Get("A.OLD"), former);
  EXPECT_FALSE(Exists("DB1.TMP"));
  EXPECT_FALSE(Exists("a.dat"));
  struct stat st {};
  ASSERT_EQ(::stat("A.OLD", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the backup is the former file itself
}

TEST(MakeBackup, AMissingInputHasNothingToKeep) {
  ScratchDir dir;
  Put("A.OLD", "an older backup\r\n");
  EXPECT_FALSE(MakeBackup("A.DAT", "A.OLD").has_value());
  EXPECT_EQ(Get("A.OLD"), "an older backup\r\n");
}

}  // namespace
}  // namespace zelmor::packdb
