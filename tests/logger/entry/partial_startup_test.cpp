// The partial list's sources as start-up finds and indexes them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/logger_fixture.h"

namespace zelmor::testing {
namespace {

class PartialStartupTest : public LoggerTest {
 protected:
  // Starts the logger as main() does with ZELMOR_SCP set (or not); true
  // when start-up ran to the end of the queued keys before the entry line.
  bool StartWithScp(std::optional<std::string> setting) {
    console_ = std::make_unique<ScriptedConsole>(clock_);
    logger_ = std::make_unique<Logger>(*console_, PortTable{});
    logger_->ScpSetting = std::move(setting);
    try {
      StartLogger(*logger_, std::string("TEST"), lock_);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  std::string Row(int row) { return console_->screen().TextAt(1, row, 80); }
  // The entry line's first idle moment starts the worker; it has read the
  // SCP file and built the indexes when this returns true.
  bool WaitForTheWorker() {
    Run();
    for (int i = 0; i < 20'000 && !logger_->partialIndexer.Ready(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return logger_->partialIndexer.Ready();
  }
};

TEST_F(PartialStartupTest, TheDirectorysScpFileAndTheDatabaseAreListedFromTheSecondCharacter) {
  Put("master.scp", "# calls\r\nSP9ABC\r\nDL1ABC\r\nsq9abd\r\n");
  Put("SP_CALL.DAT", "SQ5XYZ        R\r\n");
  ASSERT_TRUE(StartWithScp(std::nullopt));
  ASSERT_TRUE(WaitForTheWorker());
  console_->Type("9A");
  Run();
  EXPECT_EQ(logger_->partials.known.calls, (std::vector<std::string>{"SP9ABC", "SQ5XYZ", "SQ9ABD"}));
  EXPECT_EQ(console_->screen().TextAt(3, 19, 6), "SP9ABC");
  EXPECT_EQ(console_->screen().TextAt(3, 20, 6), "SQ9ABD");
  EXPECT_EQ(console_->screen().AttrAt(3, 19), 0x1B);  // light cyan on blue
}

TEST_F(PartialStartupTest, AnScpFileThatCannotBeReadShowsOneNoticeAndTheLoggerGoesOn) {
  std::filesystem::create_directory("CALLS.SCP");
  Put("SP_CALL.DAT", "SQ5XYZ        R\r\n");
  EXPECT_FALSE(StartWithScp(std::string("CALLS.SCP")));  // waiting on the notice
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Row(row) + "\n";
  EXPECT_NE(screen.find("ZELMOR_SCP=CALLS.SCP: Is a directory; not read. Press"), std::string::npos)
      << screen;

  console_ = nullptr;
  logger_ = nullptr;
  console_ = std::make_unique<ScriptedConsole>(clock_);
  logger_ = std::make_unique<Logger>(*console_, PortTable{});
  logger_->ScpSetting = "CALLS.SCP";
  console_->Press(keys::kEsc);
  StartLogger(*logger_, std::string("TEST"), lock_);
  EXPECT_EQ(logger_->partials.known.calls, (std::vector<std::string>{"SQ5XYZ"}));
}

// A switch line the logger cannot read is named in a notice; the contest
// opens with the rest of its file, and the switch as it was.
TEST_F(PartialStartupTest, AnScpSwitchThatCannotBeReadIsNamedAndTheContestOpens) {
  Put("TEST.PAR", ContestFileText(TestStation()).substr(0, ContestFileText(TestStation()).rfind("SCP=")) +
                      "SCP=maybe\r\nRIG=1\r\n");
  EXPECT_FALSE(StartWithScp(std::string()));  // waiting on the notice
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Row(row) + "\n";
  EXPECT_NE(screen.find("TEST.PAR line 23: \"SCP=maybe\" not ON/OFF; SCP stays ON. Press"),
            std::string::npos)
      << screen;
  EXPECT_TRUE(logger_->contest.ScpOn);
  EXPECT_EQ(logger_->contest.OwnCall, TestStation().OwnCall);
  EXPECT_EQ(logger_->contest.OtherSettings, (std::vector<std::string>{"RIG=1"}));
}

// Start-up reads neither the SCP file nor builds the indexes: a worker
// started at the first idle moment does both; until they arrive the
// database's calls are listed by a plain pass.
TEST_F(PartialStartupTest, TheScpFileAndTheIndexesComeAfterTheMainScreen) {
  Put("master.scp", "SP9ABC\r\nSQ9ABD\r\nSQ9XYZ\r\n");
  Put("SP_CALL.DAT", "SQ5XYZ        R\r\n");
  ASSERT_TRUE(StartWithScp(std::nullopt));
  EXPECT_FALSE(logger_->partials.indexed);
  EXPECT_FALSE(logger_->partialIndexer.Busy());
  EXPECT_EQ(logger_->partials.known.calls, (std::vector<std::string>{"SQ5XYZ"}));
  console_->Type("9AB");
  ASSERT_TRUE(WaitForTheWorker());
  EXPECT_FALSE(logger_->partials.indexed);
  console_->Type("D");
  Run();
  EXPECT_TRUE(logger_->partials.indexed);
  EXPECT_EQ(console_->screen().TextAt(3, 19, 6), "SQ9ABD");
  EXPECT_EQ(console_->screen().TextAt(3, 20, 6), "      ");
}

TEST_F(PartialStartupTest, AMissingScpFileIsNoError) {
  ASSERT_TRUE(StartWithScp(std::string("NOWHERE.SCP")));
  EXPECT_TRUE(logger_->partials.known.calls.empty());
}

}  // namespace
}  // namespace zelmor::testing
