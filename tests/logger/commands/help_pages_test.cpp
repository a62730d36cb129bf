// The help pages: what each screen shows, in which colours, and scrolling.
#include "logger/commands/help_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/console/scripted_console.h"

namespace zelmor {
namespace {

using keys::kDown, keys::kEsc, keys::kPgDn, keys::kPgUp, keys::kUp;

// The popup covers the screen; its rows start on screen row 2 and the text
// at column 6 of the interior, screen column 7.
constexpr int kTextCol = 7;
constexpr int kFirstRow = 2;
constexpr std::uint8_t kBlue = 0x10;

class HelpPagesTest : public ::testing::Test {
 protected:
  // Shows the help with the keys queued and stops at the next key it waits for.
  void ShowWith(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) console_.Press(k);
    EXPECT_THROW(ShowHelp(logger_), ScriptEnded);
  }
  // Help line (1-based) shown on the first row of the page.
  int TopLine() const {
    const std::string shown = View().TextAt(kTextCol, kFirstRow, 70);
    for (int n = 1; n <= kHelpLines; ++n) {
      const std::string_view line = kHelpText[static_cast<std::size_t>(n - 1)];
      if (!line.empty() && shown.starts_with(line)) return n;
    }
    return 0;
  }
  const Screen& View() const { return console_.screen(); }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console_{clock_};
  Logger logger_{console_, PortTable{}};
};

TEST_F(HelpPagesTest, FirstPageInItsColours) {
  ShowWith({});
  EXPECT_EQ(View().TextAt(36, 1, 9), " H E L P ");
  EXPECT_EQ(View().AttrAt(36, 1), 11);
  EXPECT_EQ(View().CharAt(1, 1), 201);
  EXPECT_EQ(View().AttrAt(1, 1), 12);
  EXPECT_EQ(View().CharAt(80, 25), 188);
  const std::string first = "  C O M M A N D S                PAGE 1             ESC,PgUp,PgDn,\x18,\x19";
  EXPECT_EQ(View().TextAt(kTextCol, kFirstRow, static_cast<int>(first.size()) + 1), first + " ");
  // A line starting with a blank in light cyan, the others in yellow, all on blue.
  EXPECT_EQ(View().AttrAt(kTextCol, kFirstRow), kBlue | 11);
  EXPECT_EQ(View().AttrAt(kTextCol, kFirstRow + 2), kBlue | 14);
  EXPECT_EQ(View().TextAt(kTextCol, kFirstRow + 2, 51), "SOUNDnnn,/SOUND -  CW sidetone ON/OFF (nnn = freq.)");
  EXPECT_EQ(View().TextAt(kTextCol, kFirstRow + 3, 53), "COM1..4,LPT1..3 -  redirect CW out to COM1..4,LPT1..3");
  EXPECT_EQ(View().TextAt(kTextCol, kFirstRow + 14, 20), "SCP             -  p");
  EXPECT_EQ(View().TextAt(kTextCol, kFirstRow + 22, 12), "CW buffers. ");
  EXPECT_EQ(View().AttrAt(2, kFirstRow) & 0xF0, kBlue) << "the interior is cleared in blue";
  EXPECT_TRUE(View().GetCursorShape().Hidden());
}

// The first line of the last screen.
constexpr int kLastScreenTop = kHelpLines - kHelpPageRows + 1;

TEST_F(HelpPagesTest, KeysScrollWithinTheText) {
  const std::vector<KeyCode> down10(10, kDown), down20(20, kDown), downToLast(kLastScreenTop - 1, kDown),
      down70(70, kDown);
  auto then = [](std::vector<KeyCode> a, std::initializer_list<KeyCode> b) {
    a.insert(a.end(), b);
    return a;
  };
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    int top;
  } cases[] = {
      {"Up on the first screen", {kUp}, 1},
      {"Down", {kDown}, 2},
      {"Down stops on the last screen", down70, kLastScreenTop},
      {"Down on the last screen", then(downToLast, {kDown}), kLastScreenTop},
      {"PgDn from the top", {kPgDn}, 24},
      {"second PgDn", {kPgDn, kPgDn}, kLastScreenTop},
      {"PgDn from top 10", then(down10, {kPgDn}), 34},
      {"PgDn from top 20", then(down20, {kPgDn}), kLastScreenTop},
      {"PgUp from top 20", then(down20, {kPgUp}), 1},
      {"PgUp from the last screen", {kPgDn, kPgDn, kPgUp}, kLastScreenTop - kHelpPageRows},
      {"a letter redraws the same page", then(down10, {'A'}), 11},
  };
  for (const Case& c : cases) {
    Logger fresh{console_, PortTable{}};
    for (KeyCode k : c.keys) console_.Press(k);
    EXPECT_THROW(ShowHelp(fresh), ScriptEnded);
    EXPECT_EQ(TopLine(), c.top) << c.what;
  }
}

// The keys that stand in for Ctrl-Enter and CapsLock, which a terminal
// cannot send, on the last line but one.
constexpr std::string_view kLinuxKeysLine = "Ctr-J,Alt-C        -  as Ctr-Ent / as CapsLock RX/TX (Linux terminal)";

TEST_F(HelpPagesTest, LastScreenEndsWithTheProjectPage) {
  ShowWith({kPgDn, kPgDn});
  EXPECT_EQ(View().TextAt(kTextCol, kFirstRow, 20), "Alt-1              -");
  const int butLast = kFirstRow + 21, last = kFirstRow + 22;
  EXPECT_EQ(View().TextAt(kTextCol, butLast, 71), std::string(kLinuxKeysLine) + "  ");
  EXPECT_EQ(View().AttrAt(kTextCol, butLast), kBlue | 14);
  const std::string text = View().TextAt(kTextCol, last, 70);
  EXPECT_TRUE(text.starts_with("Always newest version at:" + std::string(14, ' ') + "the ZELMOR repository README"))
      << text;
  EXPECT_EQ(View().AttrAt(kTextCol, last), kBlue | 14);
}

// The pages list every typed command and every key the entry line binds
// that the operator would look for.
TEST_F(HelpPagesTest, EveryLineFitsAndThePagesNameTheCommandsAndKeys) {
  for (std::string_view line : kHelpText) EXPECT_LE(line.size(), 70u) << line;
  EXPECT_EQ(kHelpText[25], " K E Y S :                        PAGE 2             ESC,PgUp,PgDn,\x18,\x19");
  EXPECT_EQ(kHelpText[kHelpLines - 2], kLinuxKeysLine);
  for (std::string_view start :
       {"SCP ", "Alt-D ", "DBASE ", "COM1..4,LPT1..3 ", "Alt-S ", "Ctr-D ", "BANDMAP ", "SPOT ", "SCORE ", "VOICE ", "Ctr-ArU,Ctr-ArD "}) {
    bool found = false;
    for (std::string_view line : kHelpText) found = found || line.starts_with(start);
    EXPECT_TRUE(found) << start;
  }
}

TEST_F(HelpPagesTest, EscRestoresTheScreenAndTheEntryCursorAndLeavesBlue) {
  Screen& s = console_.screen();
  s.SetWindow(kQsoWindow);
  s.SetTextBackground(2);
  s.SetTextColor(15);
  s.ClrScr();
  s.Write("SP9XYZ");
  const ScreenMemory before = s.Memory();
  const WindowState state = s.SaveState();
  for (bool insert : {false, true}) {
    logger_.flags.InsertMode = insert;
    console_.Press(kPgDn, 'X', kEsc);
    ShowHelp(logger_);
    EXPECT_EQ(s.Memory(), before);
    EXPECT_EQ(s.Window(), state.window);
    EXPECT_EQ(s.WhereX(), state.x);
    // The background stays blue: each caller puts back its own.
    EXPECT_EQ(s.TextAttr(), (state.attr & 0x0F) | kBlue);
    EXPECT_EQ(s.GetCursorShape().Block(), insert);
    EXPECT_FALSE(s.GetCursorShape().Hidden());
    EXPECT_TRUE(logger_.popups.open.empty());
  }
}

}  // namespace
}  // namespace zelmor
