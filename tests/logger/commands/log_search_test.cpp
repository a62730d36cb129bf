// Alt-S, Alt-1 and Alt-D: where the entry line goes, what is listed, and
// the keys in the entry field.
#include "logger/commands/log_search.h"

#include <gtest/gtest.h>

#include <string>

#include "logger/commands/database_search.h"
#include "logger/entry/key_table.h"
#include "logger/screens/main_screen.h"
#include "tests/support/panel_fixture.h"

namespace zelmor {
namespace {

constexpr KeyCode kAltS = Ext(0x1F), kAlt1 = Ext(0x78), kAltD = Ext(0x20);

class LogSearchTest : public PanelTest {
 protected:
  // n QSOs with calls SP1A1, SP1A2 ..., then the entry line on QSO `on`,
  // drawn as the navigation leaves it.
  void LogAndStandOn(int n, int on, int row) {
    for (int i = 1; i <= n; ++i) Log("SP1A" + std::to_string(i), "20 ", "CW ", "K");
    EditRecord(on, row);
  }
  // The QSO number shown on a row of the QSO window.
  std::string NrOnRow(int row) const { return TextIn(kQsoWindow, 4, row, 4); }
  void Search(std::string_view typed) {
    console_.Press(kAltS);
    console_.Type(typed);
    console_.Type("\r");
    const KeyResult r = RunEntryKey(logger_, EditorKind::kCall, ReadKeyCodeFromQueue());
    ASSERT_EQ(r.then, KeyResult::Then::kLeaveField);
    EXPECT_EQ(r.exit, kExitRedrawn);
  }
  KeyCode ReadKeyCodeFromQueue() {
    const std::uint8_t key = console_.ReadKey();
    return key == 0 ? Ext(console_.ReadKey()) : key;
  }
  int Current() const { return logger_.table.CurrentRecord; }
};

TEST_F(LogSearchTest, SearchGoesBackToTheNearestNumberOrCall) {
  const struct {
    const char* what;
    int callWith12;  // the QSO whose call holds "12" (0: none)
    std::string typed;
    int found;
  } cases[] = {
      {"number 12 before a call further back", 8, "12", 12},
      {"a call nearer than number 12", 30, "12", 30},
      {"lower case is upper-cased", 0, "sp1a17", 17},
      {"the call SP1A12 also holds 12", 0, "A12", 12},
      {"nothing matches: QSO 1", 0, "ZZZ", 1},
      {"an empty text leaves the entry line where it was", 0, "", 40},
  };
  for (const auto& c : cases) {
    logger_.table = QsoTable{};
    LogAndStandOn(40, 40, 8);
    for (int k = 1; k <= 40; ++k) logger_.table.Slot(k).Call = "SP1A" + std::string(1, static_cast<char>('A' + k % 26));
    if (c.callWith12 != 0) logger_.table.Slot(c.callWith12).Call = "SP2X12";
    if (c.typed == "sp1a17" || c.typed == "A12") {
      logger_.table.Slot(17).Call = "SP1A17";
      logger_.table.Slot(12).Call = "SP1A12";
    }
    Search(c.typed);
    EXPECT_EQ(Current(), c.found) << c.what;
  }
}

// Esc in the prompt: the operator stays on his QSO.
TEST_F(LogSearchTest, EscInTheSearchPromptLeavesTheEntryLineWhereItWas) {
  LogAndStandOn(40, 30, 6);
  console_.Press(kAltS);
  console_.Type("sp1a");
  console_.Press(keys::kEsc);
  const KeyResult r = RunEntryKey(logger_, EditorKind::kCall, ReadKeyCodeFromQueue());
  ASSERT_NE(r.then, KeyResult::Then::kNotInTable);
  EXPECT_EQ(Current(), 30);
  EXPECT_EQ(logger_.EntryRow, 6);
  EXPECT_TRUE(logger_.popups.open.empty());
}

TEST_F(LogSearchTest, TheEntryLineMovesAsSingleStepsUpWouldMoveIt) {
  // Within the window: the row moves, nothing is redrawn.
  LogAndStandOn(40, 40, 8);
  RedrawLogWindow(logger_, Anchor::kBottom);
  Scribble(Rect{kQsoWindow.x1, kQsoWindow.y1, kQsoWindow.x1, kQsoWindow.y1});
  logger_.table.Slot(37).Call = "SP7FIND";
  Search("7FIND");
  EXPECT_EQ(Current(), 37);
  EXPECT_EQ(logger_.EntryRow, 5);
  EXPECT_EQ(TextIn(kQsoWindow, 1, 1, 1), "#") << "not redrawn";
  // Past the top row: the window is redrawn with the QSO found on top.
  logger_.table.Slot(20).Call = "SP2FAR";
  Search("2FAR");
  EXPECT_EQ(Current(), 20);
  EXPECT_EQ(logger_.EntryRow, 1);
  EXPECT_EQ(NrOnRow(1), "  20");
  EXPECT_EQ(NrOnRow(8), "  27");
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
  EXPECT_TRUE(logger_.popups.open.empty());
}

TEST_F(LogSearchTest, SearchFromTheFirstTwoQsosAndKeysTypedAheadAreDropped) {
  LogAndStandOn(5, 1, 1);
  Search("SP1A1");
  EXPECT_EQ(Current(), 1);
  LogAndStandOn(0, 2, 2);
  Search("NOMATCH");
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(logger_.EntryRow, 1);
  // The search text is read in its box before anything moves.
  LogAndStandOn(0, 4, 4);
  console_.Press(kAltS);
  console_.Type("SP1");
  EXPECT_THROW(RunEntryKey(logger_, EditorKind::kCall, ReadKeyCodeFromQueue()), ScriptEnded);
  EXPECT_EQ(screen().TextAt(22, 22, 29).substr(10, 8), " SEARCH ");
  EXPECT_EQ(screen().TextAt(25, 23, 3), "SP1");
}

TEST_F(LogSearchTest, TypedAheadKeysAreFlushed) {
  LogAndStandOn(5, 5, 5);
  console_.Type("SP1A2\rXYZ");
  SearchLog(logger_);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(console_.PendingKeys(), 0u);
}

TEST_F(LogSearchTest, JumpTakesOnlyTheNumberOfALoggedQso) {
  const struct {
    std::string typed;  // then Enter, or the Esc it ends with
    int current;
  } cases[] = {{"0\r", 30},  {"41\r", 30}, {"99\r", 30}, {"AB\r", 30},  {"-3\r", 30},
               {"\r", 30},   {"7\x1b", 30}, {"7\r", 7},  {" 40\r", 40}, {" 12 \r", 12}};
  for (const auto& c : cases) {
    logger_.table = QsoTable{};
    LogAndStandOn(40, 30, 6);
    console_.Press(kAlt1);
    console_.Type(c.typed);
    const KeyResult r = RunEntryKey(logger_, EditorKind::kCall, ReadKeyCodeFromQueue());
    ASSERT_EQ(r.then, KeyResult::Then::kLeaveField);
    EXPECT_EQ(r.exit, kExitRedrawn);
    EXPECT_EQ(Current(), c.current) << c.typed;
    if (c.current == 30) {
      EXPECT_EQ(logger_.EntryRow, 6) << c.typed;
      continue;
    }
    EXPECT_EQ(logger_.EntryRow, 1);
    EXPECT_EQ(NrOnRow(1), RightAligned(c.current, 4));
    EXPECT_EQ(screen().WhereX(), column::kCall);
    EXPECT_EQ(screen().WhereY(), 1);
  }
}

// ---- Alt-D ----

class DatabaseSearchTest : public PanelTest {
 protected:
  DatabaseSearchTest() { AllocateCallDatabase(logger_.db); }
  // The popup's interior: columns 51-75, rows 3-24.
  std::string Line(int row) const {
    std::string text = console_.screen().TextAt(51, 2 + row, 25);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Runs Alt-D with the keys queued; false when it still waits for a key.
  bool Run(std::string_view typed, std::initializer_list<KeyCode> later = {}) {
    // A run that ended waiting left its popups open.
    logger_.popups.open.clear();
    screen().SetWindow(kQsoWindow);
    screen().SetTextAttr(Attr(kGreen, kWhite));
    console_.Press(kAltD);
    console_.Type(typed);
    console_.Type("\r");
    for (KeyCode k : later) console_.Press(k);
    const std::uint8_t first = console_.ReadKey();
    const KeyCode key = first == 0 ? Ext(console_.ReadKey()) : first;
    try {
      EXPECT_EQ(RunEntryKey(logger_, EditorKind::kCall, key).then, KeyResult::Then::kEditOn);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
};

TEST_F(DatabaseSearchTest, MatchesAreNumberedAndPauseEvery22) {
  for (int i = 1; i <= 60; ++i) {
    LearnCall(logger_.db, i % 6 == 0 ? "DL" + std::to_string(i) : "SP" + std::to_string(i), "K");
  }
  // 50 matches: the first page of 22 waits for a key.
  EXPECT_FALSE(Run("sp"));
  EXPECT_EQ(screen().TextAt(55, 2, 16), " FOUND in DBASE ");
  EXPECT_EQ(Line(1), "     1 SP1           K");
  EXPECT_EQ(Line(5), "     5 SP5           K");
  EXPECT_EQ(Line(6), "     6 SP7           K");
  EXPECT_EQ(Line(22), "    22 SP26          K");
  // A key: the list goes on scrolling and waits again after match 44.
  EXPECT_FALSE(Run("SP", {'x'}));
  EXPECT_EQ(Line(22), "    44 SP52          K");
  EXPECT_EQ(Line(21), "    43 SP51          K");
  // Two more keys: the rest, then the popup closes.
  EXPECT_TRUE(Run("SP", {'x', 'x', 'x'}));
  EXPECT_TRUE(logger_.popups.open.empty());
  EXPECT_EQ(console_.PendingKeys(), 0u);
}

TEST_F(DatabaseSearchTest, EscAtAPauseStopsAndOneMoreKeyCloses) {
  for (int i = 1; i <= 50; ++i) LearnCall(logger_.db, "SP" + std::to_string(i), "K");
  EXPECT_FALSE(Run("SP", {keys::kEsc}));
  EXPECT_EQ(Line(21), "    22 SP22          K");
  EXPECT_EQ(Line(22), "");
  EXPECT_TRUE(Run("SP", {keys::kEsc, 'x'}));
  EXPECT_TRUE(logger_.popups.open.empty());
}

TEST_F(DatabaseSearchTest, EscInThePromptListsNothing) {
  LearnCall(logger_.db, "SP1ABC", "K");
  console_.Type("sp");
  console_.Press(keys::kEsc);
  SearchDatabase(logger_);
  EXPECT_TRUE(logger_.popups.open.empty());
  EXPECT_EQ(screen().TextAt(55, 2, 16).find("FOUND"), std::string::npos);
}

TEST_F(DatabaseSearchTest, NothingFound) {
  LearnCall(logger_.db, "SP1ABC", "K");
  for (std::string_view typed : {"DL", ""}) {
    EXPECT_FALSE(Run(typed));
    EXPECT_EQ(Line(1), "  Nothing found...") << typed;
  }
  logger_.db.DbCount = 0;
  EXPECT_FALSE(Run("SP"));
  EXPECT_EQ(Line(1), "  Nothing found...");
  EXPECT_TRUE(Run("SP", {'x'}));
}

}  // namespace
}  // namespace zelmor
