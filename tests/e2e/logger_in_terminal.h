#pragma once
// The real logger on the test station's contest (database on) in a tmux
// session of its own temporary directory, the wall clock pinned.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "logger/core/contest_file.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {

class LoggerInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("logger-e2e");
    ContestData data = TestStation();
    data.DbaseOn = true;
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(data));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The logger on TEST, once its main screen is up.
  std::unique_ptr<TmuxSession> StartLogger() {
    auto session = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_,
                                                 FakeTimeEnv("2026-12-16 14:05:30"));
    EXPECT_TRUE(session->WaitForText("STATISTICS")) << session->Dump();
    return session;
  }
  std::string dir_;
};

}  // namespace zelmor::testing
