// What keeps the logger's files whole: the start-up checks, the clean-up of
// interrupted rewrites, the saves made while the logger waits, and the
// reports when the disk fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "logger/commands/quit.h"
#include "logger/core/auto_save.h"
#include "logger/core/file_checks.h"
#include "tests/support/logger_fixture.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> DirectoryNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes past `bytes` fail with EFBIG, as on a full disk.
void LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

class FileSafetyTest : public LoggerTest {
 protected:
  void SetUp() override {
    LoggerTest::SetUp();
    ContestData station = TestStation();
    station.DbaseOn = true;
    WriteContestFile("TEST.PAR", station);
  }
};

// Each of these ended the program only at the first QSO's Enter, losing it.
TEST_F(FileSafetyTest, FilesThatCannotBeWrittenEndTheStartUp) {
  struct Case {
    const char* what;
    void (*prepare)();
    const char* message;
  } cases[] = {
      {"log is a directory", [] { fs::create_directory("TEST.LOG"); },
       "TEST.LOG is a directory, not a file; rename or remove it first"},
      {"database is a directory", [] { fs::create_directory("sp_call.dat"); },
       "sp_call.dat is a directory, not a file"},
      {"read-only directory",
       [] {
         ::chmod(".", 0555);
         if (::geteuid() == 0 && ::setuid(65534) != 0) std::exit(3);  // root writes anywhere
       },
       "the contest's files cannot be written in this directory \\(no permission to write there\\)"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          c.prepare();
          Start();
        },
        ::testing::ExitedWithCode(1), c.message)
        << c.what;
    ::chmod(".", 0755);
    fs::remove_all("TEST.LOG");
    fs::remove_all("sp_call.dat");
  }
}

TEST_F(FileSafetyTest, StartUpRemovesOnlyTheLeftoversOfOurOwnRewrites) {
  for (const char* name : {".TEST.LOG.ab12CD", ".test.par.Q1w2E3", ".SP_CALL.DAT.Zz9911", ".TEST.Zz9911",
                           ".OTHER.LOG.ab12CD", ".TEST.LOG.swp", ".TEST.LOG.ab12C"})
    Put(name, "half-written");
  Start();
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{".OTHER.LOG.ab12CD", ".TEST.LOG.ab12C", ".TEST.LOG.swp",
                                                        "SP_CALL.DAT", "TEST.PAR"}));
  EXPECT_EQ(Get("SP_CALL.DAT"), "");  // the lock's file: empty, as no database existed
}

// Learnt calls reached SP_CALL.DAT only at quit: a crash lost them.
TEST_F(FileSafetyTest, LearntCallsAreOnDiskAtTheNextIdleMoment) {
  Put("SP_CALL.DAT", "SP1OLD        B\r\n");
  Start();
  LogQso("SP9NEW", "K");
  EXPECT_FALSE(Run());  // the keys ran out: the operator pauses
  EXPECT_EQ(Get("SP_CALL.DAT"), "SP1OLD        B\r\nSP9NEW        K\r\n");
  EXPECT_FALSE(logger_->db.DbUnsaved);
}

TEST_F(FileSafetyTest, TheContestFileIsSavedAfterAnEditAndTheOperatingTimeEveryMinute) {
  Start();
  const auto t0 = AutoSaveClock::time_point{} + std::chrono::hours(1);
  AutoSaveState state = StartAutoSave(*logger_, t0);
  const std::string before = Get("TEST.PAR");
  AutoSaveNow(*logger_, state, t0 + std::chrono::seconds(5));
  EXPECT_EQ(Get("TEST.PAR"), before);  // nothing changed, nothing written

  logger_->contest.CwMessages[4] = "%1 TEST";
  AutoSaveNow(*logger_, state, t0 + std::chrono::seconds(6));
  EXPECT_EQ(Get("TEST.PAR"), ContestFileText(logger_->contest));

  logger_->contest.OperatingTicks += 1000;
  AutoSaveNow(*logger_, state, t0 + std::chrono::seconds(30));
  EXPECT_NE(Get("TEST.PAR"), ContestFileText(logger_->contest));  // not yet a minute since the last save
  AutoSaveNow(*logger_, state, t0 + std::chrono::seconds(67));
  EXPECT_EQ(Get("TEST.PAR"), ContestFileText(logger_->contest));
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"TEST.PAR"}));
}

TEST(DiskMessages, SayWhatHappenedInTheOperatorsWords) {
  EXPECT_EQ(QsoNotWritten(12, "TEST.LOG", ENOSPC),
            "QSO 12 could not be written to TEST.LOG (the disk is full). Every QSO before it is on disk; free some "
            "space and start zelmor again.");
  EXPECT_EQ(DiskTrouble(EROFS), "the disk is read-only");
}

TEST_F(FileSafetyTest, AFailedRewriteAtQuitSaysTheQsosAreOnDisk) {
  Start();
  for (int i = 0; i < 20; ++i) LogQso("SP" + std::to_string(i) + "AB", "K");
  EXPECT_FALSE(Run());
  ASSERT_EQ(Get("TEST.LOG").size(), 20 * kQsoRecordSize);
  EXPECT_EXIT(
      {
        LimitFileSize(1000);
        SaveAllAtQuit(*logger_, kCallDatabaseQuitPatience);
      },
      ::testing::ExitedWithCode(1),
      "TEST.LOG could not be rewritten \\(the file has reached the size limit\\)\\. Every committed QSO is "
      "already on disk in TEST.LOG\\.");
}

// The learnt calls and the contest file went unsaved without a word.
TEST_F(FileSafetyTest, AQsoThatCannotBeWrittenEndsSayingWhatElseIsNotSaved) {
  // The log full at a size limit the message itself stays under; directories
  // in the way of the contest file and the call database.
  constexpr int kLogged = 10;
  constexpr std::size_t kLimit = kLogged * kQsoRecordSize;
  Start();
  for (int i = 0; i < kLogged; ++i) LogQso("SP" + std::to_string(i) + "AB", "K");
  EXPECT_FALSE(Run());
  ASSERT_EQ(Get("TEST.LOG").size(), kLimit);
  EXPECT_EXIT(
      {
        LimitFileSize(kLimit);
        for (const char* name : {"TEST.PAR", "SP_CALL.DAT"}) {
          fs::remove(name);
          fs::create_directory(name);
        }
        LogQso("SP9NEW", "K");
        Run();
      },
      ::testing::ExitedWithCode(1),
      "QSO 11 could not be written to TEST.LOG \\(the file has reached the size limit\\)\\. Every QSO before it is "
      "on disk; fix that and start zelmor again\\.\n"
      "Not saved either:\n"
      "  TEST.PAR could not be written \\(a directory is in the way\\): CW messages, settings and "
      "operating time changed since it was last saved are not in it\\.\n"
      "  SP_CALL.DAT could not be written \\(a directory is in the way\\): calls learnt since it was "
      "last saved are not in it\\.");
}

// A restart on a full disk said "TEST.BAD: write failed".
TEST_F(FileSafetyTest, ARestartThatCannotKeepTheTornLogSaysSo) {
  std::string log(20 * kQsoRecordSize + 10, ' ');
  Put("TEST.LOG", log);
  EXPECT_EXIT(
      {
        LimitFileSize(1000);
        Start();
      },
      ::testing::ExitedWithCode(1),
      "TEST.LOG has an incomplete last record, and a copy of it could not be kept as TEST.BAD \\(the file has "
      "reached the size limit\\)\\. Nothing was changed");
  EXPECT_EQ(Get("TEST.LOG"), log);
}

}  // namespace
}  // namespace zelmor::testing
