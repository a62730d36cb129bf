#pragma once
// A started logger with a keyer on recording devices, two serial ports and
// one parallel port, in its own directory: the typed commands' test bed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/console/scripted_console.h"
#include "logger/entry/entry_loop.h"
#include "logger/core/log_file.h"
#include "logger/entry/startup.h"
#include "tests/support/qso_builder.h"
#include "tests/support/recording_keyer.h"
#include "tests/support/test_contest.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {

class CommandTest : public InWorkDir {
 public:  // the command table reaches them from its cases
  static constexpr std::uint16_t kCom1 = 0x3F8 + 4, kCom2 = 0x2F8 + 4, kLpt1 = 0x378 + 2;

  void SetUp() override {
    InWorkDir::SetUp();
    ContestData data = TestStation();
    data.KeyingPort = kCom1;
    WriteContestFile("TEST.PAR", data);
  }
  void TearDown() override {
    logger_.reset();
    InWorkDir::TearDown();
  }

  // A log of QSOs on 20 m CW at 1405, one per province letter given.
  static void WriteLog(const std::string& provinces) {
    QsoTable t;
    for (int n = 1; n <= static_cast<int>(provinces.size()); ++n) {
      QsoRecord& r = t.Slot(n);
      r = MakeQso({.Call = "SP9AB" + std::string(1, static_cast<char>('A' + n - 1)),
                   .Province = std::string(1, provinces[static_cast<std::size_t>(n - 1)])},
                  r);
    }
    t.NextRecord = static_cast<int>(provinces.size()) + 1;
    ASSERT_EQ(RewriteLog(t, "TEST.LOG"), 0);
  }

  // A fresh logger on TEST (after the files the test prepared).
  void Start() {
    logger_.reset();
    rec_ = Recording{};
    console_ = std::make_unique<ScriptedConsole>(clock_);
    logger_ = std::make_unique<Logger>(*console_, PortTable{{"virtual", "virtual", "", ""}, {"virtual", "", ""}});
    CreateKeyer(*logger_, RecordingMachine(rec_, register_, caps_, ticker_));
    ASSERT_EQ(StartLogger(*logger_, std::string("TEST"), lock_), StartResult::kRun);
  }
  bool Run() {
    try {
      RunEntryLoop(*logger_);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }

  Logger& logger() { return *logger_; }
  Keyer& keyer() { return *logger_->keyer; }
  Screen& screen() { return console_->screen(); }
  // Panel-relative text and attribute.
  std::string Panel(int col, int row, int len) { return screen().TextAt(col + 1, row, len); }
  std::uint8_t PanelAttr(int col, int row) { return screen().AttrAt(col + 1, row); }
  // Row of the area below the log (1..7), without trailing blanks.
  std::string Lower(int row) {
    std::string text = screen().TextAt(1, 18 + row, 60);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string Status(int len) { return screen().TextAt(3, 25, len); }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  Recording rec_;
  CapsState caps_;
  TickerState ticker_;
  std::unique_ptr<ScriptedConsole> console_;
  std::unique_ptr<Logger> logger_;
  RecordingRegister* register_ = nullptr;
  InstanceLock lock_;
};

}  // namespace zelmor::testing
