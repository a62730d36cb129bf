// Hamlib is mapped into the logger only when a radio is configured, the NATS
// client only when a shared log is, libcurl only when a scoreboard is; where
// one is missing, the notice says so and logging goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/elf_needed.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

// Nothing listens here: neither the radio nor the shared log ever answers,
// which is all these tests need.
constexpr const char* kRigSetting = "rigctld:127.0.0.1:9";
constexpr const char* kNetSetting = "nats://127.0.0.1:9";
constexpr const char* kScoreSetting = "http://127.0.0.1:9/";
constexpr int kRigNoticeRow = 7, kNetNoticeRow = 8, kScoreNoticeRow = 18;

// The libraries, and what they pull in, that a plain start never maps.
const std::vector<std::string> kOptionalLibraries = {"libhamlib", "libusb",    "libnats",   "libssl",
                                                     "libcrypto", "libprotobuf-c", "libsndfile", "libFLAC",
                                                     "libvorbis", "libopus",   "libmpg123", "libcurl"};

class OptionalLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("optional-libraries");
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(TestStation()));
  }
  void TearDown() override {
    logger_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Start(std::vector<std::pair<std::string, std::string>> env) {
    env.emplace_back("ZELMOR_COM1", "virtual");
    logger_ = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_, env);
    ASSERT_TRUE(logger_->WaitForText("STATISTICS")) << logger_->Dump();
  }
  // The libraries mapped into the running logger.
  std::string Maps() { return ReadFile("/proc/" + std::to_string(logger_->PanePid()) + "/maps"); }
  void Quit() {
    logger_->SendKeys({"M-x"});
    ASSERT_TRUE(logger_->WaitForText("Are you sure ?")) << logger_->Dump();
    logger_->Type("y");
    EXPECT_EQ(logger_->WaitForExit(), 0);
  }
  // A QSO is logged as if the library were there.
  void LogsOn() {
    logger_->Type("SP2BBB");
    logger_->SendKeys({"Enter", "Enter", "Enter"});
    logger_->Type("C");
    logger_->SendKeys({"Enter"});
    EXPECT_TRUE(logger_->WaitForRow(10, "SP2BBB         20  59  59   C")) << logger_->Dump();
  }
  std::string dir_;
  std::unique_ptr<TmuxSession> logger_;
};

TEST_F(OptionalLibraries, TheProgramNeedsNone) {
  const std::vector<std::string> needed = NeededLibraries(BuiltProgram("zelmor"));
  std::string all;
  for (const std::string& name : needed) all += name + " ";
  ASSERT_NE(all.find("libc.so"), std::string::npos) << "the program's own list: " << all;
  for (const std::string& library : kOptionalLibraries) EXPECT_EQ(all.find(library), std::string::npos) << all;
}

TEST_F(OptionalLibraries, WithoutARadioASharedLogOrAScoreboardNoneIsMapped) {
  Start({});
  const std::string maps = Maps();
  ASSERT_NE(maps.find("libc.so"), std::string::npos) << "the logger's own maps";
  for (const std::string& library : kOptionalLibraries) EXPECT_EQ(maps.find(library), std::string::npos) << maps;
  Quit();
}

TEST_F(OptionalLibraries, AConfiguredRadioLoadsHamlib) {
  Start({{"ZELMOR_RIG", kRigSetting}});
  ASSERT_TRUE(logger_->WaitForRow(kRigNoticeRow, std::string("ZELMOR_RIG: "), 5000)) << logger_->Dump();
  EXPECT_NE(Maps().find("libhamlib.so.4"), std::string::npos);
  Quit();
}

TEST_F(OptionalLibraries, AMissingHamlibIsNoticedAndLoggingGoesOn) {
  Start({{"ZELMOR_RIG", kRigSetting}, {"LD_PRELOAD", ZELMOR_HIDE_LIBRARIES}});
  EXPECT_TRUE(logger_->WaitForRow(kRigNoticeRow, std::string("ZELMOR_RIG: libhamlib.so.4 not found"), 5000))
      << logger_->Dump();
  LogsOn();
  Quit();
  EXPECT_EQ(ReadFile(dir_ + "/TEST.LOG").size(), 54u);
}

TEST_F(OptionalLibraries, ASharedLogLoadsTheNatsClient) {
  Start({{"ZELMOR_NET", kNetSetting}, {"ZELMOR_STATION", "A"}});
  ASSERT_TRUE(logger_->WaitForRow(kNetNoticeRow, std::string("NET ") + kNetSetting + ": connection refused", 10000))
      << logger_->Dump();
  EXPECT_NE(Maps().find("libnats.so.3.4"), std::string::npos);
  Quit();
}

TEST_F(OptionalLibraries, AMissingNatsClientIsNoticedAndLoggingGoesOn) {
  Start({{"ZELMOR_NET", kNetSetting}, {"ZELMOR_STATION", "A"}, {"LD_PRELOAD", ZELMOR_HIDE_LIBRARIES}});
  EXPECT_TRUE(logger_->WaitForRow(kNetNoticeRow, std::string("NET ") + kNetSetting + ": libnats.so.3.4 not found", 5000))
      << logger_->Dump();
  LogsOn();
  EXPECT_TRUE(logger_->WaitForRow(kNetNoticeRow, "libnats.so.3.4 not found - 1 QSO to send", 5000)) << logger_->Dump();
  EXPECT_EQ(Maps().find("libnats"), std::string::npos);
  Quit();
  EXPECT_EQ(ReadFile(dir_ + "/TEST.LOG").size(), 54u);
}

TEST_F(OptionalLibraries, AScoreboardLoadsLibcurl) {
  Start({{"ZELMOR_SCORE_URL", kScoreSetting}});
  ASSERT_TRUE(logger_->WaitForRow(kScoreNoticeRow, "SCORE 127.0.0.1:9: ", 10000)) << logger_->Dump();
  EXPECT_NE(Maps().find("libcurl.so.4"), std::string::npos);
  Quit();
}

TEST_F(OptionalLibraries, AMissingLibcurlIsNoticedAndLoggingGoesOn) {
  Start({{"ZELMOR_SCORE_URL", kScoreSetting}, {"LD_PRELOAD", ZELMOR_HIDE_LIBRARIES}});
  EXPECT_TRUE(logger_->WaitForRow(kScoreNoticeRow, "SCORE 127.0.0.1:9: libcurl.so.4 not found", 5000))
      << logger_->Dump();
  LogsOn();
  EXPECT_EQ(Maps().find("libcurl"), std::string::npos);
  Quit();
  EXPECT_EQ(ReadFile(dir_ + "/TEST.LOG").size(), 54u);
}

}  // namespace
}  // namespace zelmor::testing
