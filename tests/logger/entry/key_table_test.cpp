// The keyer's keys of the key table, as the entry-line editors hand them over.
#include "logger/entry/key_table.h"

#include <gtest/gtest.h>

#include "logger/core/bands.h"
#include "logger/entry/entry_fields.h"
#include "logger/keyer/logger.h"
#include "tests/logger/keyer/keyer_fixture.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

class KeyerKeysTest : public KeyerTest {
 protected:
  KeyerKeysTest() {
    screen().SetWindow(kQsoWindow);
    screen().SetTextAttr(0x2F);
  }
  std::string Message(int n) const { return logger_.contest.CwMessages[static_cast<std::size_t>(n - 1)]; }

  // One QSO logged, and the new entry as the loop top leaves it for `mode`.
  void AfterOneQso(std::string_view call, std::string_view loggedMode, int mode) {
    QsoTable& t = logger_.table;
    QsoRecord& logged = t.Slot(1);
    logged.Call = call;
    logged.Band = kBandTexts[static_cast<std::size_t>(t.CurrentBand)];
    logged.Mode = loggedMode;
    logged.Points = 3;
    t.CurrentRecord = t.NextRecord = 2;
    t.CurrentMode = mode;
    QsoRecord& entry = t.Slot(2);
    entry.Call = call;
    entry.Band = kBandTexts[static_cast<std::size_t>(t.CurrentBand)];
    entry.Mode = kModeTexts[static_cast<std::size_t>(mode)];
    entry.RstSent = kDefaultReports[static_cast<std::size_t>(mode)];
    entry.RstRcvd = entry.RstSent.View();
    logger_.EntryRow = 2;
  }

  KeyResult Press(EditorKind kind, KeyCode key) {
    const KeyResult result = RunEntryKey(logger_, kind, key);
    EXPECT_TRUE(result.InTable());
    return result;
  }
};

// Alt-C, the transmit switch where CapsLock cannot be read, shows the state
// in the bottom right corner while the QSO window is current.
TEST_F(KeyerKeysTest, AltCShowsTransmitInTheCorner) {
  Press(EditorKind::kCall, Ext(0x2E));
  EXPECT_TRUE(logger_.flags.PttKeyState);
  EXPECT_EQ(screen().TextAt(kScorePanel.x1, kScreenRows, 19), "  SSB  TRANSMIT    ");
  EXPECT_EQ(screen().AttrAt(kScorePanel.x1 + 2, kScreenRows), 0xCF);
  EXPECT_EQ(screen().Window().y1, kQsoWindow.y1) << "the editor's window comes back";
  Press(EditorKind::kCall, Ext(0x2E));
  EXPECT_FALSE(logger_.flags.PttKeyState);
  EXPECT_EQ(screen().TextAt(kScorePanel.x1, kScreenRows, 19), std::string(19, ' '));
  EXPECT_EQ(screen().AttrAt(kScorePanel.x1 + 2, kScreenRows), 0x30);
}

// Insert on a new SSB entry goes over to CW first, so the call is a
// duplicate only of a QSO made in CW on the band.
TEST_F(KeyerKeysTest, InsertChecksTheNewEntryInTheModeItIsSentIn) {
  const struct {
    int entryMode;
    std::string_view loggedMode;
    bool dupe;
  } cases[] = {{kModeSsb, "SSB", false}, {kModeSsb, "CW ", true}, {kModeCw, "SSB", false}, {kModeCw, "CW ", true}};
  for (const auto& c : cases) {
    StopKeying(logger_);
    AfterOneQso("SP9ABC", c.loggedMode, c.entryMode);
    EXPECT_EQ(Press(EditorKind::kCall, keys::kInsert).then, KeyResult::Then::kEditOn) << "the call is edited on";
    EXPECT_EQ(logger_.table.CurrentMode, kModeCw);
    EXPECT_EQ(logger_.Current().RstSent, "599");
    EXPECT_EQ(logger_.flags.CurrentIsDupe, c.dupe) << c.entryMode << " " << c.loggedMode;
    EXPECT_EQ(Buffer(), Message(c.dupe ? 9 : 10)) << c.entryMode << " " << c.loggedMode;
  }
}

// Call characters typed after Insert go out once: with the call at %1 when
// typed before the keyer gets there, at the next "#" when typed after.
TEST_F(KeyerKeysTest, CallCharactersTypedAheadGoOutOnce) {
  logger_.contest.CwMessages[9] = "%1## TU";
  logger_.Current().Call = "SP9";
  console_.Press(keys::kInsert);
  console_.Type("A");  // during the lead-in, before the keyer reaches %1
  EXPECT_THROW(EditCall(logger_), ScriptEnded);
  for (int i = 0; i < 5000 && !Buffer().starts_with('#'); ++i) KeyerTicks(1);
  ASSERT_EQ(Buffer(), "## TU");
  console_.Type("BC");  // while the call goes out
  EXPECT_THROW(EditCall(logger_), ScriptEnded);
  KeyUntilEmpty();
  EXPECT_EQ(DecodedText(), "SP9ABC TU");
  EXPECT_EQ(logger_.Current().Call.View(), "SP9ABC");
}

// A duplicate found by Insert while a message is keyed: the message stops
// and the apology goes out once.
TEST_F(KeyerKeysTest, InsertOnADuplicateWhileKeyingSendsTheApologyOnce) {
  AfterOneQso("SP9ABC", "CW ", kModeCw);
  Queue("TEST");
  KeyerTicks(20);
  Press(EditorKind::kCall, keys::kInsert);
  EXPECT_TRUE(logger_.flags.CurrentIsDupe);
  ClearRecording();
  KeyUntilEmpty();
  EXPECT_EQ(DecodedText(), "SRI QSO B4");
}

class SetupKeysTest : public KeyerKeysTest {
 protected:
  void SetUp() override { dir_.emplace(); }
  void TearDown() override { dir_.reset(); }
  std::optional<ScopedWorkDir> dir_;
};

// Ctrl-D confirms in the notice box: white on magenta from column 14 of row
// 19, a blank before the upper-cased text and one cell of the box after it.
// Ctrl-L reports a setup it could not read whole in the same box.
TEST_F(SetupKeysTest, TheSetupKeysReportInTheNoticeBoxAndTheEntryScreenComesBack) {
  const struct {
    KeyCode key;
    std::string_view file, bytes, shown;
  } cases[] = {
      {4, "", "", "  START SETUP SAVED -> DEFAULT.SET  "},
      {12, "BAD.SET", "22\r\n0\r\nTRUE\r\n", " BAD.SET: ONLY 3 OF 10 LINES "},
  };
  constexpr int kRow = 19, kFirst = 14;
  for (const auto& c : cases) {
    if (!c.file.empty()) PutFile(std::string(c.file), std::string(c.bytes));
    if (c.key == 12) console_.Press(keys::kEnter);  // picks the first listed setup
    screen().SetWindow(1, 1, kScreenCols, kScreenRows);
    screen().WriteAttr(1, kRow, std::string(kScreenCols, '.'), 0x1F);
    screen().SetWindow(kQsoWindow);
    screen().SetTextAttr(0x2F);

    EXPECT_EQ(Press(EditorKind::kCall, c.key).then, KeyResult::Then::kEditOn);

    const int width = static_cast<int>(c.shown.size());
    EXPECT_EQ(screen().TextAt(kFirst, kRow, width), c.shown);
    for (int col = kFirst; col < kFirst + width; ++col) EXPECT_EQ(screen().AttrAt(col, kRow), 0x5F) << col;
    EXPECT_EQ(screen().TextAt(kFirst - 1, kRow, 1), ".");
    // Nothing right of the box reads as its end: the check panel's row is
    // blank to the panel's edge, and what lies beyond it stays.
    const int rest = kCheckPanel.x2 - (kFirst + width) + 1;
    EXPECT_EQ(screen().TextAt(kFirst + width, kRow, rest), std::string(static_cast<std::size_t>(rest), ' '));
    EXPECT_EQ(screen().AttrAt(kFirst + width, kRow), 0x1F);
    EXPECT_EQ(screen().TextAt(kCheckPanel.x2 + 1, kRow, 1), ".");
    EXPECT_EQ(screen().Window().x1, kQsoWindow.x1);
    EXPECT_EQ(screen().Window().y1, kQsoWindow.y1);
    EXPECT_EQ(screen().TextAttr(), 0x2F);
    EXPECT_TRUE(logger_.popups.open.empty());
  }
  EXPECT_TRUE(FileExists("DEFAULT.SET"));
}

// A logger without a keyer: the keyer's keys are not the table's, and Esc
// only clears the type-ahead.
using NoKeyerKeysTest = PanelTest;

TEST_F(NoKeyerKeysTest, TheKeyersKeysAreNotTakenWithoutAKeyer) {
  for (const KeyCode key : {keys::F(1), keys::F(10), keys::F(12), keys::kInsert, keys::kCtrlLeft, keys::CtrlF(1),
                            keys::kAltK, keys::kAltC, keys::ShiftF(1), keys::kCtrlD, keys::kCtrlS, keys::kCtrlL})
    for (const EditorKind kind : {EditorKind::kCall, EditorKind::kReport, EditorKind::kProvince})
      EXPECT_FALSE(RunEntryKey(logger_, kind, key).InTable()) << std::hex << key;
  logger_.TypeAheadText = "SP";
  EXPECT_EQ(RunEntryKey(logger_, EditorKind::kReport, keys::kEsc).then, KeyResult::Then::kEditOn);
  EXPECT_EQ(logger_.TypeAheadText, "SP") << "only CALL's Esc clears it";
  EXPECT_EQ(RunEntryKey(logger_, EditorKind::kCall, keys::kEsc).then, KeyResult::Then::kEditOn);
  EXPECT_EQ(logger_.TypeAheadText, "");
}

// The keys of CALL alone are not the reports' or the province's; Alt-X
// ends every field with the quit code.
TEST_F(NoKeyerKeysTest, TheCallKeysAreNotTakenInTheOtherFields) {
  for (const KeyCode key : {keys::kAltB, keys::kAltE, keys::AltF(1), keys::AltF(2), keys::AltF(3), keys::AltF(4),
                            keys::kAltT, keys::kAltF, keys::kAltP, keys::kAltM, keys::kCtrlN, keys::kAltN, keys::kAltS,
                            keys::kAlt1, keys::kAltD})
    for (const EditorKind kind : {EditorKind::kReport, EditorKind::kProvince})
      EXPECT_FALSE(RunEntryKey(logger_, kind, key).InTable()) << std::hex << key;
  for (const EditorKind kind : {EditorKind::kCall, EditorKind::kReport, EditorKind::kProvince}) {
    const KeyResult quit = RunEntryKey(logger_, kind, keys::kAltX);
    EXPECT_EQ(quit.then, KeyResult::Then::kLeaveField);
    EXPECT_EQ(quit.exit, kExitQuit);
  }
}

}  // namespace
}  // namespace zelmor::testing
