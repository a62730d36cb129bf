// Starting without a contest name: the picker and the prompt, then for a
// new contest the set-up screen, the help pages and the clock check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/console/scripted_console.h"
#include "logger/entry/entry_loop.h"
#include "logger/entry/startup.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

constexpr int kPromptRow = 6;  // below an empty picker
const std::string kPrompt = "Enter file name (max. 8 char) : ";
// CALL, MODE, OPERATOR, HOME, PORTABLE, CLASS, no port list (no ports).
const std::string kForm = "sp9new\r\r\r\r\r\r";

class NewContestStartupTest : public InWorkDir {
 protected:
  // Runs start-up with the keys queued from the start.
  StartResult Start(const std::string& typed) {
    lock_ = std::make_unique<InstanceLock>();
    console_ = std::make_unique<ScriptedConsole>(clock_);
    logger_ = std::make_unique<Logger>(*console_, PortTable{});
    console_->Type(typed);
    return StartLogger(*logger_, std::nullopt, *lock_);
  }
  // Runs start-up until it waits for a key the test has not given.
  void StartUntilIdle(const std::string& typed) { EXPECT_THROW(Start(typed), ScriptEnded); }
  std::string Text(int col, int row, int len) const { return console_->screen().TextAt(col, row, len); }
  std::string Row(int row) const { return console_->screen().RowText(row); }
  std::string PromptAt(int row) const { return Text(5, row, static_cast<int>(kPrompt.size())); }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  std::unique_ptr<InstanceLock> lock_;
  std::unique_ptr<ScriptedConsole> console_;
  std::unique_ptr<Logger> logger_;
};

TEST_F(NewContestStartupTest, EmptyDirectoryShowsThePickerAndThePrompt) {
  StartUntilIdle("");
  EXPECT_EQ(Text(27, 3, 24), " ARCHIVED CONTEST FILES ");
  EXPECT_EQ(console_->screen().CharAt(5, 5), 200);
  EXPECT_NE(Text(6, 4, 20).find("kB free"), std::string::npos);
  EXPECT_EQ(PromptAt(kPromptRow), kPrompt);
  EXPECT_EQ(console_->screen().CursorCol(), 5 + static_cast<int>(kPrompt.size()));
}

TEST_F(NewContestStartupTest, ExistingContestsAreListedAndOneOpensStraightAway) {
  for (const char* name : {"ALPHA.PAR", "BRAVO.PAR"}) {
    ContestData data;
    data.OwnCall = "SP1OLD";
    data.CwMessages = DefaultCwMessages(data.OwnCall);
    ASSERT_EQ(WriteContestFile(name, data), 0);
  }
  StartUntilIdle("");
  EXPECT_EQ(Text(8, 4, 5), "ALPHA");
  EXPECT_EQ(Text(22, 4, 5), "BRAVO");
  EXPECT_EQ(PromptAt(kPromptRow + 1), kPrompt);

  ASSERT_EQ(Start("BRAVO\r"), StartResult::kRun);
  EXPECT_FALSE(logger_->flags.NewContest);
  EXPECT_EQ(logger_->contest.OwnCall, "SP1OLD");
  EXPECT_TRUE(logger_->popups.open.empty()) << "no help, no clock check, the picker closed";
  EXPECT_EQ(console_->PendingKeys(), 0u);
}

TEST_F(NewContestStartupTest, RefusedNamesAreAskedForAgain) {
  // A point, a blank and nothing at all are refused; a hyphen is fine, and
  // the name is used in upper case, as its files are spelt.
  StartUntilIdle("AB.C\rA B\r\rtest-1\r");
  EXPECT_EQ(logger_->ContestName, "TEST-1");
  EXPECT_EQ(Text(5, 18, 40), "FILE NAME  :  TEST-1.LOG  &  TEST-1.PAR ");
  for (const std::string refused : {"AB.C", "A B", ""}) {
    StartUntilIdle(refused + "\r");
    EXPECT_EQ(Row(kPromptRow), "    " + kPrompt.substr(0, kPrompt.size() - 1)) << "'" << refused << "' wiped, asked again";
    EXPECT_EQ(logger_->ContestName, "") << refused;
  }
}

TEST_F(NewContestStartupTest, NewContestRunsSetupHelpAndClockCheck) {
  // Accepted set-up: the help pages follow, over the main screen.
  StartUntilIdle("NEWC\r" + kForm + "\n");
  EXPECT_TRUE(FileExists("NEWC.PAR"));
  EXPECT_TRUE(logger_->flags.NewContest);
  EXPECT_EQ(Text(36, 1, 9), " H E L P ");

  // Esc leaves the help; the clock check comes next.
  DeleteFile("NEWC.PAR");
  StartUntilIdle("NEWC\r" + kForm + "\n\x1b");
  EXPECT_EQ(Text(64, 3, 9), " GMT OK? ");
  EXPECT_EQ(Text(61, 4, 11), "TIME : 1405");
  EXPECT_EQ(Text(63, 1, 6), "TIME -") << "the main screen is below";

  // The time set there is the program's clock from then on.
  DeleteFile("NEWC.PAR");
  ASSERT_EQ(Start("NEWC\r" + kForm + "\n\x1b" "1830\r\r"), StartResult::kRun);
  EXPECT_EQ(clock_.Now().hour, 18);
  EXPECT_EQ(clock_.Now().minute, 30);
  EXPECT_TRUE(logger_->popups.open.empty());
  EXPECT_EQ(logger_->contest.OwnCall, "SP9NEW") << "read back from the new file";
  EXPECT_EQ(logger_->contest.CwMessages[0], "+CQ SP SP9NEW SP9NEW");
}

// A name typed in lower case: the new files get the DOS spelling, as every
// notice names them.
TEST_F(NewContestStartupTest, ANameTypedInLowerCaseMakesUpperCaseFiles) {
  ASSERT_EQ(Start("nite26\r" + kForm + "\n\x1b\r\r"), StartResult::kRun);
  EXPECT_EQ(logger_->ContestName, "NITE26");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().front() != '.') names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NITE26.PAR"}));
}

// The contest's category decides the mode a new contest starts in.
TEST_F(NewContestStartupTest, ACwOnlyContestStartsInCwWith599) {
  const struct {
    std::string mode;  // keys of the MODE popup
    std::string shown, report;
  } cases[] = {{"\r", "CW ", "599"}, {"2\r", "SSB", "59 "}};
  for (const auto& c : cases) {
    DeleteFile("NEWC.PAR");
    ASSERT_EQ(Start("NEWC\rsp9new\r" + c.mode + "\r\r\r\r\n\x1b\r\r"), StartResult::kRun) << c.shown;
    EXPECT_THROW(RunEntryLoop(*logger_), ScriptEnded);
    EXPECT_EQ(logger_->Current().Mode, c.shown) << logger_->contest.ModeCategory;
    EXPECT_EQ(logger_->Current().RstSent, c.report) << c.shown;
    EXPECT_EQ(logger_->Current().RstRcvd, c.report) << c.shown;
  }
}

TEST_F(NewContestStartupTest, EscInTheSetupEndsTheStartWithoutAFile) {
  ASSERT_EQ(Start("NEWC\rsp9new\r\r\x1b"), StartResult::kAborted);
  EXPECT_FALSE(FileExists("NEWC.PAR"));
  EXPECT_FALSE(FileExists("NEWC.LOG"));
  EXPECT_EQ(Row(1), "Program aborted by user...");
}

TEST_F(NewContestStartupTest, EscAtTheNamePromptEndsTheStartAsInTheSetup) {
  ASSERT_EQ(Start("NE\x1b"), StartResult::kAborted);
  EXPECT_FALSE(FileExists("NE.PAR"));
  EXPECT_TRUE(logger_->ContestName.empty());
  EXPECT_EQ(Row(1), "Program aborted by user...");
}

}  // namespace
}  // namespace zelmor::testing
