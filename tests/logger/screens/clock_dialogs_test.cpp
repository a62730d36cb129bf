// The greeting, the " GMT OK? " dialog and the QSO time dialog, alone and
// through their keys in the entry fields.
#include "logger/screens/clock_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "logger/core/clock_text.h"
#include "tests/support/logger_fixture.h"

namespace zelmor::testing {
namespace {

using keys::kDown, keys::kEnter, keys::kEsc, keys::kTab, keys::kUp;

// Alt-key codes pressed in the entry fields below, each named by the Alt key it stands for: T
// opens the clock dialog, F opens the QSO time dialog and H opens help.
constexpr KeyCode kAltT = Ext(0x14), kAltF = Ext(0x21), kAltH = Ext(0x23);

TEST(GreetingTextTest, FollowsTheTimeOfDay) {
  // The rows pin each boundary: 00:00 still gives GE while 00:01 gives GM, so midnight itself
  // counts as evening; GA starts at exactly 12:00 and GE at exactly 19:00.
  struct Case {
    int hour, minute;
    const char* greeting;
  } cases[] = {{0, 0, "GE"}, {0, 1, "GM"}, {11, 59, "GM"}, {12, 0, "GA"},
               {18, 59, "GA"}, {19, 0, "GE"}, {23, 59, "GE"}};
  for (const Case& c : cases) {
    // The seconds stay at 30 in every case, so only the hour and the minute decide the greeting.
    FixedClock clock = FixedClock::At(2026, 12, 16, c.hour, c.minute, 30);
    EXPECT_EQ(GreetingText(clock), c.greeting) << c.hour << ":" << c.minute;
  }
  // The program's own clock, as set in the dialog, is the one that counts.
  FixedClock clock = FixedClock::At(2026, 12, 16, 14, 5, 30);
  // SetTime moves the logger's clock from 14:05 to 08:00, so the greeting turns from GA into GM.
  clock.SetTime(8, 0, 0);
  EXPECT_EQ(GreetingText(clock), "GM");
}

TEST(DialogYearTest, FiftyAndBelowAreThisCentury) {
  // Two-digit years from 0 to 50 map to 2000 plus the value, and 51 to 99 map to 1900 plus the
  // value, so 50 and 51 sit on either side of the split.
  EXPECT_EQ(DialogYear(0), 2000);
  EXPECT_EQ(DialogYear(50), 2050);
  EXPECT_EQ(DialogYear(51), 1951);
  EXPECT_EQ(DialogYear(99), 1999);
}

class ClockDialogTest : public LoggerTest {
 protected:
  void SetUp() override {
    LoggerTest::SetUp();
    Start();
  }
  std::string Text(int col, int row, int len) const { return console_->screen().TextAt(col, row, len); }
  std::uint8_t Attr(int col, int row) const { return console_->screen().AttrAt(col, row); }
  DateTime Now() const { return clock_.Now(); }
  // A fresh run of the logger on an empty log.
  void Restart() {
    DeleteFile("TEST.LOG");
    Start();
  }
  void SetClockWith(const std::string& typed) {
    console_->Type(typed);
    SetClock(*logger_);
    // Every typed key must be used up by the dialog; a leftover key means the dialog closed early
    // or ignored part of the script.
    EXPECT_EQ(console_->PendingKeys(), 0u);
  }
};

TEST_F(ClockDialogTest, ShowsTheClockForConfirmation) {
  const ScreenMemory before = console_->screen().Memory();
  // Esc alone closes the dialog, and comparing the whole screen memory shows that the frame's area
  // is put back exactly.
  SetClockWith("\x1b");
  EXPECT_EQ(console_->screen().Memory(), before) << "closing restores the screen";

  // With no keys queued, SetClock throws ScriptEnded while it waits for input, so the open dialog
  // can be checked on screen.
  EXPECT_THROW(SetClock(*logger_), ScriptEnded);
  EXPECT_EQ(Text(59, 3, 19), "\xC9\xCD\xCD\xCD\xCD GMT OK? \xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Attr(65, 3), 10);
  EXPECT_EQ(Attr(59, 3), 11);
  EXPECT_EQ(console_->screen().CharAt(77, 6), 188);
  // The fixture's 14:05:30 is shown as 1405 without the seconds, and the date is shown as day,
  // month, two-digit year.
  EXPECT_EQ(Text(61, 4, 12), "TIME : 1405 ");
  EXPECT_EQ(Text(61, 5, 14), "DATE : 161226 ");
  EXPECT_EQ(Attr(61, 4) & 0xF0, 0x20) << "on green";
  // Column 68 follows the seven characters "TIME : " that start at 61, so editing begins on the
  // time's first digit.
  EXPECT_EQ(console_->screen().CursorCol(), 68);
  EXPECT_EQ(console_->screen().CursorRow(), 4);
}

TEST_F(ClockDialogTest, WhatEachWayOutSets) {
  // A typed time sets the seconds to zero (1230 gives 12:30:00). 290251 fails because DialogYear
  // makes it 1951, which has no 29 February. Text that is invalid or not a number leaves the clock
  // as it was.
  struct Case {
    const char* what;
    std::string typed;
    int hour, minute, second;
    int year, month, day;
  } cases[] = {
      {"Enter twice: the time kept, the date set again", "\r\r", 14, 5, 30, 2026, 12, 16},
      {"a typed time, seconds from zero", "1230\r\r", 12, 30, 0, 2026, 12, 16},
      {"a typed date", "\r010150\r", 14, 5, 30, 2050, 1, 1},
      {"the dialog's earliest date (1951)", "\r010151\r", 14, 5, 30, 1951, 1, 1},
      {"a date before the PC's (1979)", "\r311279\r", 14, 5, 30, 1979, 12, 31},
      {"an impossible date", "\r290251\r", 14, 5, 30, 2026, 12, 16},
      {"an impossible time", "2575\r\r", 14, 5, 30, 2026, 12, 16},
      {"not a number", "1A30\r\r", 14, 5, 30, 2026, 12, 16},
      {"Esc in the time sets nothing", "0000\x1b", 14, 5, 30, 2026, 12, 16},
      {"Tab past the time, Enter on the date", "0000\t311227\r", 14, 5, 30, 2027, 12, 31},
      {"Esc in the date keeps the time set", "0815\r311227\x1b", 8, 15, 0, 2026, 12, 16},
      {"Tab in the date closes", "\r311227\t", 14, 5, 30, 2026, 12, 16},
      {"Up in the date goes back to the time", "\r" + std::string("\0\x48", 2) + "2200\r\r", 22, 0, 0, 2026, 12, 16},
  };
  for (const Case& c : cases) {
    // The clock is reset in each round because an earlier case may have moved it.
    clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
    SetClockWith(c.typed);
    const DateTime t = Now();
    // The std::array braces sit in extra parentheses so that the macro sees each one as a single
    // argument.
    EXPECT_EQ((std::array{t.hour, t.minute, t.second}), (std::array{c.hour, c.minute, c.second})) << c.what;
    EXPECT_EQ((std::array{t.year, t.month, t.day}), (std::array{c.year, c.month, c.day})) << c.what;
    EXPECT_TRUE(logger_->popups.open.empty()) << c.what;
  }
}

TEST_F(ClockDialogTest, AltTSetsTheClockThatTheNextQsoCarries) {
  // The dialog is opened from the empty entry line, and the set time is then stamped on the QSO
  // logged after it.
  console_->Press(kAltT);
  console_->Type("0930\r\r");
  LogQso("SP1AA", "K");
  Run();
  EXPECT_EQ(logger_->table.Slot(1).Time.View(), "0930");
  EXPECT_EQ(QsoText(column::kTime, 1, 4), "0930");
  // The record written to the file carries the dialog's time, not the fixture's 1405.
  EXPECT_EQ(FileBytes("TEST.LOG").substr(12, 5), "\x04" "0930");
}

TEST_F(ClockDialogTest, AltFEditsAnOlderQsoInMemory) {
  LogQso("SP1AA", "K");
  LogQso("SP2BB", "M");
  // Two Ups move from the new entry line to the first QSO, SP1AA in slot 1, before Alt-F opens its
  // dialog.
  console_->Press(kUp, kUp, kAltF);
  ASSERT_FALSE(Run());
  // The dialog over the log, titled with the call, on magenta.
  EXPECT_EQ(Text(45, 10, 7), " SP1AA ");
  EXPECT_EQ(Attr(45, 10), 10);
  EXPECT_EQ(Attr(35, 10), 11);
  EXPECT_EQ(console_->screen().CharAt(62, 13), 188);
  EXPECT_EQ(Text(37, 11, 11), "TIME : 1405");
  EXPECT_EQ(Text(37, 12, 13), "DATE : 161226");
  EXPECT_EQ(Attr(37, 11) & 0xF0, 0x50);

  // The first half left the dialog waiting for keys, so a restart on an empty log rebuilds the
  // same two QSOs before the edit.
  Restart();
  LogQso("SP1AA", "K");
  LogQso("SP2BB", "M");
  ASSERT_FALSE(Run());
  // The file bytes are taken before the edit so the test can show that only the in-memory record
  // changes.
  const std::string logBefore = FileBytes("TEST.LOG");
  console_->Press(kUp, kUp, kAltF);
  console_->Type("1230\r\r");
  ASSERT_FALSE(Run());
  EXPECT_EQ(logger_->table.Slot(1).Time.View(), "1230");
  // Enter on the date keeps the record's own date.
  EXPECT_EQ(logger_->table.Slot(1).Date.View(), "161226");
  EXPECT_EQ(QsoText(column::kTime, 1, 4), "1230") << "the entry line shows it at once";
  EXPECT_EQ(QsoAttr(column::kTime, 1) & 0xF0, 0x20) << "back on green";
  EXPECT_EQ(FileBytes("TEST.LOG"), logBefore) << "the file changes at the next commit";
  EXPECT_TRUE(logger_->popups.open.empty());
}

TEST_F(ClockDialogTest, AltFWaysOut) {
  struct Case {
    const char* what;
    std::string typed;
    std::string time, date;
  } cases[] = {
      {"Esc in the time keeps the record", "9999\x1b", "1405", "161226"},
      {"Tab in the time, Enter on the date", "9999\t311227\r", "1405", "311227"},
      {"Enter on the time, Esc in the date", "2359\r311227\x1b", "2359", "161226"},
      {"long texts are cut", "12345\r0101991\r", "1234", "010199"},
  };
  for (const Case& c : cases) {
    Restart();
    LogQso("SP1AA", "K");
    // One Up reaches the only QSO.
    console_->Press(kUp, kAltF);
    console_->Type(c.typed);
    ASSERT_FALSE(Run()) << c.what;
    EXPECT_EQ(logger_->table.Slot(1).Time.View(), c.time) << c.what;
    EXPECT_EQ(logger_->table.Slot(1).Date.View(), c.date) << c.what;
    EXPECT_TRUE(logger_->popups.open.empty()) << c.what;
  }
}

TEST_F(ClockDialogTest, AltFOnTheNewEntryDoesNothing) {
  LogQso("SP1AA", "K");
  ASSERT_FALSE(Run());
  const ScreenMemory before = console_->screen().Memory();
  console_->Press(kAltF);
  ASSERT_FALSE(Run());
  EXPECT_EQ(console_->screen().Memory(), before);
  EXPECT_TRUE(logger_->popups.open.empty());
}

TEST_F(ClockDialogTest, AltHInEveryFieldReturnsToGreen) {
  struct Case {
    const char* what;
    // The typed keys land the cursor in the field named by the case, and col is that cursor's
    // offset within the QSO line.
    std::string before;  // keys that reach the field
    int col;
  } cases[] = {{"CALL", "SP1AA", column::kCall + 5},
               {"RST sent", "SP1AA\r", column::kRstSent + 1},
               {"RST received", "SP1AA\r\r", column::kRstRcvd + 1},
               {"province", "SP1AA\r\r\r", column::kProvince}};
  for (const Case& c : cases) {
    Restart();
    console_->Type(c.before);
    console_->Press(kAltH);
    ASSERT_FALSE(Run()) << c.what;
    // The script ends after Alt-H, so the help window is still open for this check.
    EXPECT_EQ(Text(36, 1, 9), " H E L P ") << c.what;

    Restart();
    console_->Type(c.before);
    console_->Press(kAltH, kEsc);
    ASSERT_FALSE(Run()) << c.what;
    EXPECT_TRUE(logger_->popups.open.empty()) << c.what;
    EXPECT_EQ(console_->screen().TextAttr() & 0xF0, 0x20) << c.what;
    // Screen columns count from 1, hence the minus one: for CALL after typing SP1AA, the cursor
    // sits at x1 + kCall + 4.
    EXPECT_EQ(console_->screen().CursorCol(), kQsoWindow.x1 + c.col - 1) << c.what;
    EXPECT_EQ(QsoText(column::kCall, 1, 5), "SP1AA") << c.what;
  }
}

}  // namespace
}  // namespace zelmor::testing
