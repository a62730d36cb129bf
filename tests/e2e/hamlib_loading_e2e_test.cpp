// Hamlib is mapped into the logger only when a radio is configured; where it
// is missing, the notice says so and logging goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

// Nothing listens here: the radio never answers, which is all these tests need.
constexpr const char* kRigSetting = "rigctld:127.0.0.1:9";

class HamlibLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("hamlib-loading");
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
  std::string dir_;
  std::unique_ptr<TmuxSession> logger_;
};

TEST_F(HamlibLoading, WithoutARadioNoHamlibIsMapped) {
  Start({});
  const std::string maps = Maps();
  ASSERT_NE(maps.find("libc.so"), std::string::npos) << "the logger's own maps";
  EXPECT_EQ(maps.find("libhamlib"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libusb"), std::string::npos) << maps;
  Quit();
}

TEST_F(HamlibLoading, AConfiguredRadioLoadsHamlib) {
  Start({{"ZELMOR_RIG", kRigSetting}});
  ASSERT_TRUE(logger_->WaitForRow(7, std::string("ZELMOR_RIG: "), 5000)) << logger_->Dump();
  EXPECT_NE(Maps().find("libhamlib.so.4"), std::string::npos);
  Quit();
}

TEST_F(HamlibLoading, AMissingHamlibIsNoticedAndLoggingGoesOn) {
  Start({{"ZELMOR_RIG", kRigSetting}, {"LD_PRELOAD", ZELMOR_HIDE_HAMLIB}});
  EXPECT_TRUE(logger_->WaitForRow(7, std::string("ZELMOR_RIG: libhamlib.so.4 not found"), 5000))
      << logger_->Dump();
  logger_->Type("SP2BBB");
  logger_->SendKeys({"Enter", "Enter", "Enter"});
  logger_->Type("C");
  logger_->SendKeys({"Enter"});
  EXPECT_TRUE(logger_->WaitForRow(10, "SP2BBB         20  59  59   C")) << logger_->Dump();
  Quit();
  EXPECT_EQ(ReadFile(dir_ + "/TEST.LOG").size(), 54u);
}

}  // namespace
}  // namespace zelmor::testing
