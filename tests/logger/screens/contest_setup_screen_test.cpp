// The set-up screen of a new contest: the form, its field order, the port
// list and the contest file it writes.
#include "logger/screens/contest_setup_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/console/scripted_console.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

using keys::kCtrlEnter, keys::kDown, keys::kEsc, keys::kTab, keys::kUp;

// Port numbers count from 1, so COM n goes to index n - 1. Each number listed is marked
// kVirtualPort, and every other entry keeps the value a default PortTable has.
PortTable Ports(std::vector<int> coms, std::vector<int> lpts) {
  PortTable p;
  for (int n : coms) p.com[static_cast<std::size_t>(n - 1)] = kVirtualPort;
  for (int n : lpts) p.lpt[static_cast<std::size_t>(n - 1)] = kVirtualPort;
  return p;
}

class SetupScreenTest : public InWorkDir {
 protected:
  // Each call builds a fresh Logger on the given ports, by default COM1 and LPT1, with every file
  // named after NEWC.
  void Make(PortTable ports = Ports({1}, {1})) {
    logger_ = std::make_unique<Logger>(console_, std::move(ports));
    logger_->ContestName = "NEWC";
    logger_->ParFileName = "NEWC.PAR";
    logger_->LogFileName = "NEWC.LOG";
  }
  SetupResult RunWith(const std::string& typed) {
    console_.Type(typed);
    return RunSetupScreen(*logger_);
  }
  // Stops at the next key the screen waits for.
  void RunUntilIdle(const std::string& typed) {
    console_.Type(typed);
    // ScriptEnded is thrown when the screen asks for a key after the script runs out, so the
    // screen is left as it stood at that prompt.
    EXPECT_THROW(RunSetupScreen(*logger_), ScriptEnded);
  }
  std::string Text(int col, int row, int len) const { return console_.screen().TextAt(col, row, len); }
  std::uint8_t Attr(int col, int row) const { return console_.screen().AttrAt(col, row); }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  // The console is built from clock_, and members are built in the order they are declared, so
  // clock_ must stay declared above console_.
  ScriptedConsole console_{clock_};
  std::unique_ptr<Logger> logger_;
};

// Each key is a two-byte sequence that starts with a zero byte. Building the string with an
// explicit length keeps that byte, which a plain literal would end the string on.
const std::string kUpKey("\0\x48", 2), kDownKey("\0\x50", 2);

// CALL, MODE 2, OPERATOR, HOME, PORTABLE, CLASS 3, the port list's start item.
const std::string kForm = "ab1cd\r2\rjohn smith\rkrakow\r\r3\r\r";

TEST_F(SetupScreenTest, AcceptedFormWritesTheContestFile) {
  Make();
  // The trailing "\n" at the final prompt accepts the form.
  ASSERT_EQ(RunWith(kForm + "\n"), SetupResult::kAccepted);
  EXPECT_TRUE(logger_->flags.NewContest);
  // The call is upper-cased, mode item 2 is written as SSB and class item 3 as MOMB, and every
  // line ends in CR LF.
  EXPECT_EQ(Get("NEWC.PAR"),
            "AB1CD\r\nSSB\r\nJOHN SMITH\r\nKRAKOW\r\n\r\nMOMB\r\n"
            "890\r\n"  // LPT1 (0x378) + 2, the list's second item
            "+CQ SP AB1CD AB1CD\r\n+%2 -%3\r\n+TU -AB1CDSP\r\nAB1CD\r\n%1\r\nQRZ? AB1CD\r\nRST?\r\nCL?\r\n"
            "SRI QSO B4 \r\n%1#### +%4 %2 -%3\r\n\r\n\r\n"
            "0\r\n0\r\nFALSE\r\nSCP=ON\r\n");
}

TEST_F(SetupScreenTest, TheFormInItsColours) {
  Make();
  // With an empty script the form is drawn and waits in the CALL field.
  RunUntilIdle("");
  EXPECT_EQ(console_.screen().CharAt(1, 1), 201);
  EXPECT_EQ(Attr(1, 1), 1);
  EXPECT_EQ(console_.screen().CharAt(79, 21), 188);
  // The frame spans columns 1 to 79, leaving column 80 blank.
  EXPECT_EQ(console_.screen().CharAt(80, 1), ' ');
  EXPECT_EQ(Text(1, 3, 3), "\xCC\xCD\xCD");
  EXPECT_EQ(Text(78, 3, 2), "\xCD\xB9");
  EXPECT_EQ(Attr(1, 3), 1);
  EXPECT_EQ(Text(12, 2, 51), "ZELMOR - C  O  N  T  E  S  T    L  O  G  ver. 4.00\xE1");
  EXPECT_EQ(Attr(12, 2), 11);
  const std::vector<std::pair<int, std::string>> labels = {{5, "C  A  L  L      :"}, {7, "MODE            :"},
                                                           {9, "OPERATOR        :"}, {11, "HOME ADRESS     :"},
                                                           {13, "PORTABLE ADRESS :"}, {15, "C L A S S       :"}};
  for (const auto& [row, label] : labels) {
    EXPECT_EQ(Text(5, row, 17), label);
    EXPECT_EQ(Attr(5, row), 15);
  }
  EXPECT_EQ(Text(5, 18, 36), "FILE NAME  :  NEWC.LOG  &  NEWC.PAR ");
  EXPECT_EQ(Attr(5, 18), 12);
  EXPECT_EQ(Text(5, 20, 25), "\x18\x19\x1A\x1BTAB,ESC - to quit... ");
  // Column 26, row 5 is where the CALL value starts.
  EXPECT_EQ(console_.screen().CursorCol(), 26);
  EXPECT_EQ(console_.screen().CursorRow(), 5);
}

TEST_F(SetupScreenTest, CallFieldNeedsACallAndTakesFourteen) {
  Make();
  // Enter on an empty call stays; Up stays; sixteen letters keep fourteen.
  RunUntilIdle("\r" + kUpKey + "abcdefghijklmnop");
  // The trailing blank shows that the field stops after fourteen characters, from column 26.
  EXPECT_EQ(Text(26, 5, 15), "ABCDEFGHIJKLMN ");
  EXPECT_EQ(console_.screen().CursorRow(), 5);
  // No popup is open, because Enter on an empty call does not move on to the MODE list.
  EXPECT_EQ(logger_->popups.open.size(), 0u);
}

TEST_F(SetupScreenTest, ModePopupAndItsValue) {
  Make();
  // Enter after a call opens the MODE list beside the form.
  RunUntilIdle("sp1\r");
  EXPECT_EQ(Text(55, 5, 16), "\xC9\xCD\xCD M O D E \xCD\xCD\xCD\xBB");
  EXPECT_EQ(Attr(59, 5), 14);
  EXPECT_EQ(Attr(55, 5), 15);
  EXPECT_EQ(Text(59, 6, 6), "1. C W");
  EXPECT_EQ(Text(59, 8, 6), "3. MIX");
  EXPECT_EQ(Attr(57, 6), 0x20 | 7) << "the first item is highlighted";
  EXPECT_EQ(Attr(57, 7), 7);
  EXPECT_EQ(Attr(69, 6), 7) << "the bar leaves the last interior cell";
}

TEST_F(SetupScreenTest, FieldOrderFollowsTheKeys) {
  struct Case {
    const char* what;
    std::string typed;
    std::string call, mode, op, home, portable, station;
  } cases[] = {
      {"Esc in the mode list keeps its first item", "sp1\r\x1b\r\r\r\r\r\n", "SP1", "CW", "", "", "", "SOSB"},
      {"Up from OPERATOR picks the mode again", "sp1\r2\r" + kUpKey + "3\rop\r\r\r\r\r\n", "SP1", "MIX", "OP", "", "",
       "SOSB"},
      {"Tab stays in a text line", "sp1\r\rop\tx\r\r\r\r\r\n", "SP1", "CW", "XP", "", "", "SOSB"},
      {"Up goes back a line", "sp1\r\rop\rhome" + kUpKey + "x\r\rp\r2\r\r\n", "SP1", "CW", "XP", "HOME", "P", "SOMB"},
      {"Down goes on", "sp1\r\ra" + kDownKey + "b" + kDownKey + "c" + kDownKey + "\r\r\n", "SP1", "CW", "A", "B", "C",
       "SOSB"},
      {"Up at the prompt returns to CLASS", "sp1\r\r\r\r\r\r\r" + kUpKey + "2\r\r\n", "SP1", "CW", "", "", "", "SOMB"},
      {"Down at the prompt returns to CALL", "sp1\r\r\r\r\r\r\r" + kDownKey + "\b\b\bdl2\r3\r\r\r\r\r\r\n", "DL2",
       "MIX", "", "", "", "SOSB"},
      {"other keys at the prompt are ignored", "sp1\r\r\r\r\r\r\rx\r \n", "SP1", "CW", "", "", "", "SOSB"},
  };
  for (const Case& c : cases) {
    Make();
    ASSERT_EQ(RunWith(c.typed), SetupResult::kAccepted) << c.what;
    const ContestData& d = logger_->contest;
    EXPECT_EQ(d.OwnCall, c.call) << c.what;
    EXPECT_EQ(d.ModeCategory, c.mode) << c.what;
    EXPECT_EQ(d.OperatorName, c.op) << c.what;
    EXPECT_EQ(d.HomeAddress, c.home) << c.what;
    EXPECT_EQ(d.PortableAddress, c.portable) << c.what;
    EXPECT_EQ(d.StationClass, c.station) << c.what;
    // The check shows that the trailing "\n" was the last key the screen read.
    EXPECT_EQ(console_.PendingKeys(), 0u) << c.what;
  }
}

TEST_F(SetupScreenTest, ValuesShowBesideTheirLabels) {
  Make();
  // SSB first, then back up from OPERATOR to CW: the blank after the value
  // wipes the old third letter.
  RunUntilIdle("sp1\r2\r" + kUpKey + "1\r\r\r\r2\r\r");
  EXPECT_EQ(Text(26, 7, 4), "CW  ");
  // The accept prompt shares the CLASS row, starting at column 40, after the value and its
  // padding.
  EXPECT_EQ(Text(26, 15, 37), "SOMB          Ctrl/Enter to accept...");
  EXPECT_EQ(Attr(26, 15), 7);
}

TEST_F(SetupScreenTest, PortListOffersTheMachinesPorts) {
  struct Case {
    const char* what;
    std::vector<int> coms, lpts;
    std::string pick;  // keys in the list
    std::vector<std::string> items;
    int port;
  } cases[] = {
      {"no port: no list, the default stays", {}, {}, "", {}, 744},
      {"one port starts on it", {1}, {}, "\r", {"1. COM1"}, 0x3F8 + 4},
      {"two serial: the second", {1, 2}, {}, "\r", {"1. COM1", "2. COM2"}, 0x2F8 + 4},
      {"hot key 1", {1}, {1}, "1\r", {"1. COM1", "2. LPT1"}, 0x3F8 + 4},
      {"parallel numbered after serial", {1, 2}, {1, 2}, "4\r", {"1. COM1", "2. COM2", "3. LPT1", "4. LPT2"},
       0x278 + 2},
      {"Esc keeps the start item", {1}, {1, 2}, "\x1b", {"1. COM1", "2. LPT1", "3. LPT2"}, 0x378 + 2},
      {"a gap in the table names no device", {2}, {}, "1\r", {"1. COM1", "2. COM2"}, 744},
  };
  for (const Case& c : cases) {
    // Six Enters pass CALL, the MODE list, OPERATOR, HOME, PORTABLE and the CLASS list, and reach
    // the port list.
    const std::string toPorts = "sp1\r\r\r\r\r\r";
    Make(Ports(c.coms, c.lpts));
    RunUntilIdle(toPorts);
    if (!c.items.empty()) {
      // Items start on row 11, so the frame's bottom row is 11 plus the item count.
      const int bottom = 11 + static_cast<int>(c.items.size());
      EXPECT_EQ(Text(61, 10, 9), " CW PORT ") << c.what;
      EXPECT_EQ(console_.screen().CharAt(57, bottom), 200) << c.what;
      for (std::size_t i = 0; i < c.items.size(); ++i)
        EXPECT_EQ(Text(61, 11 + static_cast<int>(i), 8), c.items[i] + " ") << c.what;
      // A one-item list starts on its only item, on row 11; a longer list starts on its second
      // item, on row 12.
      const int start = c.items.size() > 1 ? 12 : 11;
      EXPECT_EQ(Attr(59, start), 0x20 | 7) << c.what << ": the list's start";
    }
    // RunUntilIdle left the first screen inside the list, so a fresh logger runs the same form
    // through to acceptance.
    Make(Ports(c.coms, c.lpts));
    ASSERT_EQ(RunWith(toPorts + c.pick + "\n"), SetupResult::kAccepted) << c.what;
    EXPECT_EQ(logger_->contest.KeyingPort, c.port) << c.what;
  }
}

TEST_F(SetupScreenTest, EscAnywhereAbortsWithoutAFile) {
  struct Case {
    const char* what;
    std::string typed;
  } cases[] = {
      {"in CALL", "\x1b"},
      {"in CALL after typing", "sp1\x1b"},
      {"in OPERATOR", "sp1\r\r\x1b"},
      {"in HOME ADRESS", "sp1\r\r\r\x1b"},
      {"in PORTABLE ADRESS", "sp1\r\r\r\r\x1b"},
      {"at the prompt", "sp1\r\r\r\r\r\r\r\x1b"},
  };
  for (const Case& c : cases) {
    Make();
    console_.screen().SetTextAttr(0x4E);  // whatever came before
    EXPECT_EQ(RunWith(c.typed), SetupResult::kAborted) << c.what;
    EXPECT_FALSE(FileExists("NEWC.PAR")) << c.what;
    EXPECT_FALSE(logger_->flags.NewContest);
    EXPECT_EQ(console_.screen().RowText(1), "Program aborted by user...") << c.what;
    // The message is in attribute 7 even though 0x4E was set before, and every other row is left
    // empty.
    EXPECT_EQ(Attr(1, 1), 7) << c.what;
    for (int row = 2; row <= kScreenRows; ++row) EXPECT_EQ(console_.screen().RowText(row), "") << c.what;
  }
}

}  // namespace
}  // namespace zelmor::testing
