#pragma once
// A fresh logger on a scripted console with a fixed clock, working in its
// own temporary directory on a prepared contest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "lib/console/files.h"
#include "lib/console/scripted_console.h"
#include "logger/core/contest_file.h"
#include "logger/entry/entry_loop.h"
#include "logger/core/logger.h"
#include "logger/entry/startup.h"
#include "tests/support/test_contest.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {

class LoggerTest : public InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    WriteContestFile("TEST.PAR", TestStation());
  }
  // Starts the logger on TEST (after any files the test prepared).
  void Start() {
    console_ = std::make_unique<ScriptedConsole>(clock_);
    logger_ = std::make_unique<Logger>(*console_, PortTable{});
    StartLogger(*logger_, std::string("TEST"), lock_);
  }
  // Runs the entry loop until the queued keys are used up; true when it
  // ended by a confirmed quit instead.
  bool Run() {
    try {
      RunEntryLoop(*logger_);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  // Text and attribute in QSO-window coordinates.
  std::string QsoText(int col, int row, int len) const {
    return console_->screen().TextAt(kQsoWindow.x1 + col - 1, kQsoWindow.y1 + row - 1, len);
  }
  std::uint8_t QsoAttr(int col, int row) const {
    return console_->screen().AttrAt(kQsoWindow.x1 + col - 1, kQsoWindow.y1 + row - 1);
  }
  static std::string FileBytes(const std::string& name) { return Get(name); }
  void LogQso(const std::string& call, const std::string& province) {
    console_->Type(call + "\r\r\r" + province + "\r");
  }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  std::unique_ptr<ScriptedConsole> console_;
  std::unique_ptr<Logger> logger_;
  InstanceLock lock_;
};

}  // namespace zelmor::testing
