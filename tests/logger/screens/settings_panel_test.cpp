// The settings panel after start-up and after a setup is loaded, and the
// command line as the entry loop uses it.
#include "logger/screens/settings_panel.h"

#include <gtest/gtest.h>

#include "logger/screens/main_screen.h"
#include "tests/support/command_fixture.h"

namespace zelmor::testing {
namespace {

// A 60-cell panel row with texts at panel columns.
std::string PanelRow(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string row(60, ' ');
  for (const auto& [col, text] : texts) row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return row;
}

class SettingsPanelTest : public CommandTest {
 protected:
  std::string Row(int row) { return screen().TextAt(2, row, 60); }
};

TEST_F(SettingsPanelTest, StartUpShowsTheSwitchesThePortAndTheStartSetup) {
  Start();
  EXPECT_EQ(Row(1), PanelRow({{5, "\xC9" + std::string(48, '\xCD') + "\xBB"}}));
  EXPECT_EQ(Row(2), PanelRow({{5, "\xBA"}, {11, "ZELMOR - C O N T E S T  (WW) ver 4.00\xE1"}, {54, "\xBA"}}));
  EXPECT_EQ(Row(4), PanelRow({{5, "F I L E   :   TEST"}, {33, "D B A S E :  OFF"}, {51, "SCP : ON"}}));
  EXPECT_EQ(Row(5), PanelRow({{5, "C A L L   :   DL1ABC"}, {33, "CW TONE   :  500 Hz"}}));
  EXPECT_EQ(Row(6), PanelRow({{5, "CW ACCEL. :   0 WPM"}, {33, "S P E E D :  22 WPM"}}));
  EXPECT_EQ(Row(7), PanelRow({{5, "PORT CW   :   COM1"}, {33, "CW ABBREV :  ON"}}));
  EXPECT_EQ(Row(8), PanelRow({{5, "SETUP     :   DEFAULT.SET"}, {33, "F1 LOOP   :  OFF"}}));
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(screen().AttrAt(2, row), 0x4F) << row;
    EXPECT_EQ(screen().AttrAt(61, row), 0x4F) << row;
  }
  EXPECT_EQ(screen().TextAt(62, 1, 7), " TIME -");
  EXPECT_EQ(screen().AttrAt(80, 1) >> 4, 3);
  EXPECT_EQ(screen().TextAt(62, 24, 19), "    Alt-H   HELP   ");
  EXPECT_EQ(screen().AttrAt(80, 25) >> 4, 3);
}

TEST_F(SettingsPanelTest, ALoadedSetupIsShownWithItsValues) {
  PutFile("OP.SET", "30\r\n5\r\nFALSE\r\nTRUE\r\n650\r\n1.0\r\n600\r\nTRUE\r\n72\r\nTRUE\r\n");
  Start();
  console_->Press(12, keys::kEnter);  // Ctrl-L, the first setup listed
  Run();
  EXPECT_EQ(Row(4), PanelRow({{5, "F I L E   :   TEST"}, {33, "D B A S E :  ON"}, {51, "SCP : ON"}}));
  EXPECT_EQ(Row(5), PanelRow({{5, "C A L L   :   DL1ABC"}, {33, "CW TONE   :  650 Hz"}}));
  EXPECT_EQ(Row(6), PanelRow({{5, "CW ACCEL. :   5 WPM"}, {33, "S P E E D :  30 WPM"}}));
  EXPECT_EQ(Row(7), PanelRow({{5, "PORT CW   :   COM1"}, {33, "CW ABBREV :  OFF"}}));
  EXPECT_EQ(Row(8), PanelRow({{5, "SETUP     :   OP.SET"}, {33, "F1 LOOP   :  ON 4 sec."}}));
}

// Commands typed into CALL are not logged; CALL comes back empty, or with
// the fixed prefix while it is on.
TEST_F(SettingsPanelTest, TheEntryLoopRunsCommandsInsteadOfLoggingThem) {
  Start();
  const auto call = [this] { return screen().TextAt(kQsoWindow.x1 + column::kCall - 1, kQsoWindow.y1, 14); };
  console_->Type("FIXSP\r");
  Run();
  EXPECT_EQ(call(), "SP            ");
  EXPECT_EQ(logger().Current().Call, "SP");
  console_->Type("\b\bDBASE\r");
  Run();
  EXPECT_EQ(call(), "SP            ");
  EXPECT_TRUE(logger().contest.DbaseOn);
  console_->Type("\b\bLPT1\r");
  Run();
  EXPECT_EQ(call(), "              ");
  console_->Type("FIXSP\r");
  Run();
  EXPECT_EQ(call(), "              ");
  EXPECT_FALSE(logger().flags.FixSp);
  EXPECT_EQ(logger().table.NextRecord, 1);
  // A call still goes on to the reports.
  console_->Type("SP9ABC\r\r\rK\r");
  Run();
  EXPECT_EQ(logger().table.NextRecord, 2);
}

// A command typed over the call of a logged QSO runs, and the QSO keeps
// its call.
TEST_F(SettingsPanelTest, ACommandTypedOverALoggedCallLeavesTheCall) {
  {
    Start();
    console_->Type("SP9ABC\r\r\rK\r");
    console_->Press(keys::kUp);
    console_->Type("\b\b\b\b\b\bDBASE\r");
    Run();
    EXPECT_EQ(logger().table.CurrentRecord, 1);
    EXPECT_EQ(logger().table.Slot(1).Call, "SP9ABC");
    EXPECT_EQ(screen().TextAt(kQsoWindow.x1 + column::kCall - 1, kQsoWindow.y1, 6), "SP9ABC");
    EXPECT_TRUE(logger().contest.DbaseOn);
  }
}

TEST_F(SettingsPanelTest, AConfirmedQuitCommandEndsTheLoop) {
  Start();
  console_->Type("QUIT\ry");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(logger().QuitConfirmed);
  EXPECT_TRUE(FileExists("TEST.LOG"));
}

}  // namespace
}  // namespace zelmor::testing
