/*
 * Tests QuitDialog. Each case starts a fresh logger, queues the answer plus one spare key, and
 * expects true only for y, Y or Enter, with the spare key still queued. A confirmed quit writes
 * the log file, clears the screen and saves the contest settings. With an empty log it leaves no
 * call database file.
 */
#include "logger/commands/quit.h"

#include <gtest/gtest.h>

#include "lib/console/key_codes.h"
#include "tests/support/logger_fixture.h"

namespace zelmor::testing {
namespace {

class QuitTest : public LoggerTest {};

TEST_F(QuitTest, OnlyYesOrEnterConfirm) {
  struct Case {
    KeyCode key;
    bool confirms;
  } cases[] = {{'y', true}, {'Y', true}, {keys::kEnter, true}, {'n', false},
               {keys::kEsc, false}, {keys::F(1), false}, {'q', false}};
  for (const Case& c : cases) {
    // Start restarts the logger, so no case sees keys left over from the one before.
    Start();
    console_->Press(c.key);
    console_->Type("Z");  // a key after the dialog must be left for the entry line
    EXPECT_EQ(QuitDialog(*logger_), c.confirms) << c.key;
    EXPECT_EQ(console_->PendingKeys(), 1u) << c.key;
  }
}

TEST_F(QuitTest, AnEmptyLogLeavesAnEmptyFileAndTheDatabaseUntouched) {
  Start();
  console_->Type("y");
  ASSERT_TRUE(QuitDialog(*logger_));
  EXPECT_TRUE(FileExists("TEST.LOG"));
  EXPECT_EQ(FileBytes("TEST.LOG"), "");
  EXPECT_FALSE(FileExists("SP_CALL.DAT"));
  EXPECT_EQ(console_->screen().RowText(1), "");  // the screen is cleared
  EXPECT_EQ(console_->screen().TextAttr(), kNormalAttr);
}

TEST_F(QuitTest, LearntCallsAreSaved) {
  Start();
  logger_->contest.DbaseOn = true;
  LogQso("SP9ABC", "K");
  LogQso("SP9ABC", "K");  // a duplicate: the pair is known already
  Run();
  console_->Type("y");
  ASSERT_TRUE(QuitDialog(*logger_));
  // The pair is written once, padded to 14 and ended with CR LF.
  EXPECT_EQ(FileBytes("SP_CALL.DAT"), "SP9ABC        K\r\n");
  ContestData read;
  // Reading the contest file back shows that the DbaseOn set in this test was saved by the quit.
  ASSERT_TRUE(ReadContestFile("TEST.PAR", PortTable{}, read).Ok());
  EXPECT_TRUE(read.DbaseOn);
}

}  // namespace
}  // namespace zelmor::testing
