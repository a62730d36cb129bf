#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lib/console/key_codes.h"
#include "logger/core/log_file.h"
#include "tests/support/logger_fixture.h"

namespace zelmor::testing {
namespace {

QsoRecord RecordAt(const std::string& bytes, int n) {
  QsoRecord r;
  std::memcpy(&r, bytes.data() + (n - 1) * 54, 54);
  return r;
}

TEST_F(LoggerTest, AQsoIsWrittenWithTheClocksTimeAndMovesTheEntryDown) {
  Start();
  LogQso("sp9abc", "k");
  EXPECT_FALSE(Run());
  const std::string log = FileBytes("TEST.LOG");
  ASSERT_EQ(log.size(), 54u);
  const QsoRecord r = RecordAt(log, 1);
  EXPECT_EQ(r.Nr.View(), "   1");
  EXPECT_EQ(r.Call.View(), "SP9ABC");
  EXPECT_EQ(r.Time.View(), "1405");
  EXPECT_EQ(r.Date.View(), "161226");
  EXPECT_EQ(r.Band.View(), "20 ");
  EXPECT_EQ(r.Mode.View(), "SSB");
  EXPECT_EQ(r.RstSent.View(), "59 ");
  EXPECT_EQ(r.Province.View(), "K");
  EXPECT_EQ(r.MultMark.View(), "K");
  EXPECT_EQ(r.Points, 3);
  EXPECT_EQ(QsoText(4, 1, 27), "   1 1405 SP9ABC         20");
  EXPECT_EQ(QsoText(56, 1, 1), "K");
  EXPECT_EQ(logger_->EntryRow, 2);
  EXPECT_EQ(logger_->table.NextRecord, 2);
  EXPECT_EQ(QsoText(4, 2, 4), "   2");
}

TEST_F(LoggerTest, ADuplicateScoresNothingTurnsRedAndIsStillLogged) {
  Start();
  LogQso("SP9ABC", "K");
  LogQso("SP9ABC/P", "K");
  Run();
  const std::string log = FileBytes("TEST.LOG");
  ASSERT_EQ(log.size(), 108u);
  EXPECT_EQ(RecordAt(log, 2).Points, 0);
  EXPECT_EQ(QsoAttr(14, 2) & 0x0F, 12);  // light red call
  EXPECT_EQ(QsoText(14, 2, 8), "SP9ABC/P");
}

// A QSO's duplicate status is its own, decided by the QSOs before it, and a
// duplicate counts neither points nor a multiplier: at the commit of a new
// entry, at the recount after an edit and when the log is loaded again.
TEST_F(LoggerTest, ADuplicateCountsNoPointsAndNoMultiplierWhereverItIsDecided) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> logged;  // call, province, on 20 m SSB
    std::function<void(ScriptedConsole&)> edit;                // keys after the QSOs
    int points[3];
    const char* marks[3];
    int totalPoints, totalMults;
  } cases[] = {
      {"a duplicate with a new province", {{"SP1AB", "K"}, {"SP1AB/P", "M"}, {"SP2AB", "B"}}, nullptr,
       {3, 0, 3}, {"K", "", "B"}, 6, 2},
      // The new entry's call is a duplicate when Up leaves it for QSO 3,
      // which is then committed field by field: QSO 3 keeps its points.
      {"an edit after a duplicate was typed", {{"SP1AB", "K"}, {"SP2AB", "B"}, {"SP3AB", "M"}},
       [](ScriptedConsole& c) {
         c.Type("SP1AB\r");
         c.Press(keys::kUp);
         c.Type("\r\r\r");
       },
       {3, 3, 3}, {"K", "B", "M"}, 9, 3},
      // QSO 2's call edited into QSO 1's: a duplicate, which keeps no
      // multiplier at the recount either.
      {"an edit that makes a duplicate", {{"SP1AB", "K"}, {"SP2AB", "B"}, {"SP3AB", "M"}},
       [](ScriptedConsole& c) {
         c.Press(keys::kUp, keys::kUp, keys::kBackspace, keys::kBackspace, keys::kBackspace);
         c.Type("1AB\r\r\r\r");
       },
       {3, 0, 3}, {"K", "", "M"}, 6, 2},
      // The recount after an edit of QSO 1 leaves the duplicate without a mark.
      {"a recount", {{"SP1AB", "K"}, {"SP1AB", "M"}, {"SP2AB", "B"}},
       [](ScriptedConsole& c) {
         c.Press(keys::kUp, keys::kUp, keys::kUp);
         c.Type("\r\r\r\r");
       },
       {3, 0, 3}, {"K", "", "B"}, 6, 2},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("TEST.LOG");
    Start();
    for (const auto& [call, province] : c.logged) LogQso(call, province);
    if (c.edit) c.edit(*console_);
    Run();
    for (int pass = 0; pass < 2; ++pass) {  // as committed, then as loaded again
      const std::string log = FileBytes("TEST.LOG");
      ASSERT_EQ(log.size(), 162u) << c.what;
      for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(RecordAt(log, n).Points, c.points[n - 1]) << c.what << " QSO " << n << " pass " << pass;
        EXPECT_EQ(RecordAt(log, n).MultMark.View(), c.marks[n - 1])
            << c.what << " QSO " << n << " pass " << pass << " band " << RecordAt(log, n).Band.Str();
      }
      EXPECT_EQ(logger_->TotalPoints, c.totalPoints) << c.what << " pass " << pass;
      EXPECT_EQ(logger_->TotalMultipliers, c.totalMults) << c.what << " pass " << pass;
      Start();  // loads the log and draws the score panel
      ASSERT_EQ(logger_->table.NextRecord, 4);
      ASSERT_EQ(RewriteLog(logger_->table, "TEST.LOG"), 0);  // the marks as the loader left them
    }
  }
}

TEST_F(LoggerTest, FieldKeysRouteTheEntry) {
  Start();
  // Space after a call jumps to the province; Enter there logs.
  console_->Type("SP1AAA M\r");
  // Tab after a call goes to RST received: 579 typed over 59 (cursor on the
  // second digit, overwrite) then Enter to the province.
  console_->Type("SP2BBB\t7\rW\r");
  Run();
  const std::string log = FileBytes("TEST.LOG");
  ASSERT_EQ(log.size(), 108u);
  EXPECT_EQ(RecordAt(log, 1).Province.View(), "M");
  EXPECT_EQ(RecordAt(log, 2).RstRcvd.View(), "57 ");
  EXPECT_EQ(RecordAt(log, 2).RstSent.View(), "59 ");
}

TEST_F(LoggerTest, NothingIsLoggedWithoutACallOrAValidProvince) {
  const std::string attempts = "\r\r"      // empty CALL: to the province, Enter: back
                               "SP3CCC\r\r\rX\r";  // X is no province: cleared, asked again
  Start();
  console_->Type(attempts);
  Run();
  EXPECT_FALSE(FileExists("TEST.LOG"));
  EXPECT_EQ(logger_->Current().Province.View(), "");
  EXPECT_EQ(console_->screen().CursorCol(), kQsoWindow.x1 + column::kProvince - 1);
  EXPECT_EQ(logger_->table.NextRecord, 1);
  Start();
  console_->Type(attempts + "B\r");
  Run();
  EXPECT_EQ(FileBytes("TEST.LOG").size(), 54u);
}

TEST_F(LoggerTest, TheEntryRowStopsAtEightAndTheWindowScrolls) {
  Start();
  for (int i = 1; i <= 9; ++i) LogQso("SP" + std::to_string(i) + "AB", "K");
  Run();
  EXPECT_EQ(logger_->EntryRow, 8);
  EXPECT_EQ(QsoText(4, 8, 4), "  10");
  EXPECT_EQ(QsoText(14, 7, 5), "SP9AB");
  EXPECT_EQ(QsoText(14, 1, 5), "SP3AB");  // QSOs 1 and 2 scrolled away
}

TEST_F(LoggerTest, EditingAnOlderQsoRewritesItInPlace) {
  Start();
  for (int i = 1; i <= 3; ++i) LogQso("SP" + std::to_string(i) + "AB", "K");
  console_->Press(keys::kUp, keys::kUp);  // to QSO 2
  console_->Press(keys::kBackspace);
  console_->Type("X\r\r\r\bB\r");  // the province field opens after its letter
  Run();
  EXPECT_EQ(logger_->table.NextRecord, 4);
  EXPECT_EQ(logger_->table.CurrentRecord, 3);
  const std::string log = FileBytes("TEST.LOG");
  ASSERT_EQ(log.size(), 162u);
  EXPECT_EQ(RecordAt(log, 2).Call.View(), "SP2AX");
  EXPECT_EQ(RecordAt(log, 2).Province.View(), "B");
  EXPECT_EQ(RecordAt(log, 2).Time.View(), "1405");  // an edit keeps the QSO's time
  EXPECT_EQ(RecordAt(log, 3).Call.View(), "SP3AB");
}

TEST_F(LoggerTest, CallEditingFollowsTheModes) {
  struct Case {
    bool insert;
    const char* keysTyped;  // after "sp9xyz" and Home, Right
    const char* shown;
  } cases[] = {{false, "Q", "SQ9XYZ"}, {true, "Q", "SQP9XYZ"}, {false, "\b", "SP9XY"}};
  for (const Case& c : cases) {
    Start();
    logger_->flags.InsertMode = c.insert;
    console_->Type("sp9xyz");
    console_->Press(keys::kHome, keys::kRight);
    console_->Type(c.keysTyped);
    Run();
    EXPECT_EQ(QsoText(14, 1, 14), std::string(c.shown) + std::string(14 - std::strlen(c.shown), ' ')) << c.keysTyped;
  }
}

TEST_F(LoggerTest, AFullCallTakesNoMoreLetters) {
  Start();
  console_->Type("SP9ABCDEFGHIJK");
  console_->Press(keys::kHome);
  console_->Type("Q");
  Run();
  EXPECT_EQ(logger_->Current().Call.View(), "SP9ABCDEFGHIJK");
}

TEST_F(LoggerTest, BandAndModeKeysChangeTheNewEntry) {
  Start();
  logger_->table.CurrentBand = 1;
  console_->Press(Ext(0x69));  // Alt-F2: 160 m down to 10 m
  console_->Press(Ext(0x6B));  // Alt-F4: CW
  Run();
  EXPECT_EQ(logger_->table.CurrentBand, 6);
  EXPECT_EQ(QsoText(29, 1, 3), "10 ");
  EXPECT_EQ(QsoText(46, 1, 3), "CW ");
  EXPECT_EQ(QsoText(33, 1, 7), "599 599");
}

TEST_F(LoggerTest, TheWipeKeysClearTheNewEntryFromEveryField) {
  struct Case {
    const char* typed;  // leaves the editor the wipe key is pressed in
    KeyCode wipe;
    bool fixSp;
    const char* call;  // on the fresh entry line afterwards
  } cases[] = {
      {"sp9abc", Ext(0x11), false, ""},             // Alt-W in CALL
      {"sp9abc", Ext(0x6F), true, "SP"},            // Alt-F8 in CALL, FIXSP on
      {"sp9abc\r\r\rk", Ext(0x85), false, ""},      // F11 in the province field
      {"sp9abc\r\r\rk", Ext(0x11), true, "SP"},     // Alt-W there, FIXSP on
      {"sp9abc\r7", Ext(0x6F), false, ""},           // Alt-F8 in RST sent
  };
  for (const Case& c : cases) {
    Start();
    logger_->flags.FixSp = c.fixSp;
    console_->Type(c.typed);
    console_->Press(c.wipe);
    Run();
    const std::string shown = std::string(c.call) + std::string(14 - std::strlen(c.call), ' ');
    EXPECT_EQ(logger_->Current().Call.Str(), std::string(c.call)) << c.typed;
    EXPECT_EQ(QsoText(14, 1, 14), shown) << c.typed;
    EXPECT_EQ(logger_->Current().Province.View(), "") << c.typed;
    EXPECT_EQ(QsoText(42, 1, 2), "  ") << c.typed;
    EXPECT_EQ(QsoText(33, 1, 7), "59  59 ") << c.typed;
  }
}

// The wiped call takes what the check panel showed of it along: its
// worked-before lines, the needed-band marks, the partial list.
TEST_F(LoggerTest, AWipeClearsTheCheckPanelOfTheWipedCall) {
  struct Case {
    const char* typed;
    KeyCode wipe;
  } cases[] = {
      {"sp9abc\r", Ext(0x85)},       // F11 after the worked-before lines came
      {"sp9abc\r\r\rk", Ext(0x85)},  // F11 with the band marks of K shown
      {"sp9ab", Ext(0x11)},           // Alt-W over the partial list
  };
  const std::string heading = "              CW                               SSB";
  const auto panelRow = [&](int row) { return console_->screen().TextAt(kCheckPanel.x1, row, kCheckPanel.Width()); };
  const auto blank = [](std::size_t n) { return std::string(n, ' '); };
  for (const Case& c : cases) {
    Start();
    LogQso("SP9ABC", "K");
    console_->Type(c.typed);
    Run();
    std::string before;
    for (int row = kCheckPanel.y1 + 1; row <= kCheckPanel.y2; ++row) before += panelRow(row).substr(3);
    EXPECT_NE(before, blank(before.size())) << c.typed << ": the panel shows the call";

    console_->Press(c.wipe);
    Run();
    EXPECT_EQ(panelRow(kCheckPanel.y1), heading + blank(kCheckPanel.Width() - heading.size())) << c.typed;
    for (int row = kCheckPanel.y1 + 1; row <= kCheckPanel.y2; ++row)
      EXPECT_EQ(panelRow(row).substr(3), blank(kCheckPanel.Width() - 3)) << c.typed << " row " << row;
  }
}

TEST_F(LoggerTest, PageUpMovesWithoutRedrawingWhileTheRowsAllow) {
  Start();
  for (int i = 1; i <= 4; ++i) LogQso("SP" + std::to_string(i) + "AB", "K");
  EXPECT_FALSE(Run());
  ASSERT_EQ(logger_->EntryRow, 5);
  console_->Press(keys::kPgUp);
  Run();
  EXPECT_EQ(logger_->table.CurrentRecord, 1);
  EXPECT_EQ(logger_->EntryRow, 1);
  EXPECT_EQ(QsoText(4, 5, 4), "   5");  // the rows below were not redrawn
}

TEST_F(LoggerTest, QuitAsksAndWritesTheFiles) {
  Start();
  LogQso("SP9ABC", "K");
  console_->Press(Ext(0x2D));
  console_->Type("n");
  EXPECT_FALSE(Run());
  EXPECT_EQ(QsoText(14, 2, 14), std::string(14, ' '));
  std::filesystem::remove("TEST.LOG");
  console_->Press(Ext(0x2D));
  console_->Type("y");
  EXPECT_TRUE(Run());
  EXPECT_EQ(FileBytes("TEST.LOG").size(), 54u);  // rewritten whole at quit
  EXPECT_FALSE(FileExists("SP_CALL.DAT"));      // nothing learnt, nothing written
}

TEST_F(LoggerTest, ATornLogLoadsItsCompleteRecordsAndKeepsTheOriginal) {
  Start();
  LogQso("SP9ABC", "K");
  Run();
  const std::string good = FileBytes("TEST.LOG");
  {
    std::string torn = good + "HALF";
    std::FILE* f = std::fopen("TEST.LOG", "wb");
    std::fwrite(torn.data(), 1, torn.size(), f);
    std::fclose(f);
  }
  // The notice waits for Esc; with no key queued the start stops there.
  EXPECT_THROW(Start(), ScriptEnded);
  EXPECT_EQ(logger_->table.NextRecord, 2);
  EXPECT_EQ(FileBytes("TEST.BAD"), good + "HALF");
  EXPECT_NE(console_->screen().RowText(13).find("Incomplete last record dropped"), std::string::npos);
}

}  // namespace
}  // namespace zelmor::testing

namespace zelmor::testing {
namespace {

TEST_F(LoggerTest, APromptedNameIsAskedAgainUntilItIsValid) {
  console_ = std::make_unique<ScriptedConsole>(clock_);
  logger_ = std::make_unique<Logger>(*console_, PortTable{});
  console_->Type("AB.C\rA B\r\rTEST\r");  // a point, a blank, nothing: refused without a word
  StartLogger(*logger_, std::nullopt, lock_);
  EXPECT_EQ(logger_->ContestName, "TEST");
  EXPECT_EQ(logger_->ParFileName, "TEST.PAR");
  EXPECT_EQ(console_->PendingKeys(), 0u);
}

TEST_F(LoggerTest, EndGoesAfterTheCallButOntoTheLastReportDigit) {
  Start();
  console_->Type("SP9ABC");
  console_->Press(keys::kHome, keys::kEnd);
  console_->Type("D\r");  // after the call: appended
  console_->Press(keys::kEnd);
  console_->Type("8");  // on the last character of "59 ", its blank (overwrite)
  Run();
  EXPECT_EQ(logger_->Current().Call.View(), "SP9ABCD");
  EXPECT_EQ(logger_->Current().RstSent.View(), "598");
}

TEST_F(LoggerTest, JumpsNeedAFullWindowOfQsos) {
  Start();
  for (int i = 1; i <= 5; ++i) LogQso("SP" + std::to_string(i) + "AB", "K");
  console_->Press(Ext(0x30));  // Alt-B
  Run();
  EXPECT_EQ(logger_->table.CurrentRecord, 6);
  EXPECT_EQ(logger_->EntryRow, 6);
  for (int i = 6; i <= 9; ++i) LogQso("SP" + std::to_string(i) + "AB", "K");
  console_->Press(Ext(0x30));
  Run();
  EXPECT_EQ(logger_->table.CurrentRecord, 1);
  EXPECT_EQ(logger_->EntryRow, 1);
  EXPECT_EQ(QsoText(14, 8, 5), "SP8AB");
}

// Without any keying port the sidetone would sound and nothing be keyed:
// the start-up says so, naming the setting; a port on the machine, even one
// the contest does not key, keeps the row quiet.
TEST_F(LoggerTest, WithoutAnyKeyingPortTheStartUpSaysWhichSettingToUse) {
  const std::string notice = " NO KEYING PORT - SET ZELMOR_COM1 (SEE --HELP) ";
  for (const bool withPort : {false, true}) {
    console_ = std::make_unique<ScriptedConsole>(clock_);
    PortTable ports;
    if (withPort) ports.lpt[1] = kVirtualPort;
    logger_ = std::make_unique<Logger>(*console_, ports);
    StartLogger(*logger_, std::string("TEST"), lock_);
    const std::string shown = console_->screen().TextAt(14, 19, static_cast<int>(notice.size()));
    if (withPort)
      EXPECT_NE(shown, notice);
    else
      EXPECT_EQ(shown, notice);
    EXPECT_EQ(console_->screen().AttrAt(14, 19), withPort ? console_->screen().AttrAt(13, 19) : 0x5F) << withPort;
  }
}

// A duplicate typed on the new entry skips the look-up; Up then commits the
// older QSO of that call: the database holds its pair once, whatever path
// committed it.
TEST_F(LoggerTest, TheDatabaseLearnsACallOnceWhateverPathCommitsIt) {
  ContestData data = TestStation();
  data.DbaseOn = true;
  WriteContestFile("TEST.PAR", data);
  Put("SP_CALL.DAT", "SP1XY         B\r\n");
  Start();
  LogQso("SP9ABC", "B");
  console_->Type("SP9ABC\r");
  console_->Press(keys::kUp);
  console_->Type("\r\r\r");
  Run();
  EXPECT_EQ(logger_->table.CurrentRecord, 2);
  ASSERT_EQ(logger_->db.DbCount, 2);
  EXPECT_EQ(logger_->db.Entries[1].View(), "SP9ABC        B");
  EXPECT_EQ(console_->screen().TextAt(74, 22, 5), "    2");  // DB SIZE
}

}  // namespace
}  // namespace zelmor::testing
