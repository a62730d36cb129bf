// The notebook: its window, moves, copy to the new QSO, the full table, the
// .NOT file byte for byte, and its keys in the entry field.
#include "logger/commands/notebook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "lib/console/files.h"
#include "logger/commands/notebook_file.h"
#include "logger/commands/quit.h"
#include "logger/entry/key_table.h"
#include "tests/support/logger_fixture.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

constexpr KeyCode kAltN = Ext(0x31), kCtrlN = 14;
// The notebook window's interior on screen: columns 35-77, rows 3-7.
constexpr Rect kNotes{35, 3, 77, 7};

// A note's 37-byte image: every byte set, so that bytes past a field's
// text show whether they were kept.
std::string NoteImage(std::string_view call, std::string_view province, std::string_view remarks, char filler) {
  std::string image(kNoteRecordSize, filler);
  image[0] = static_cast<char>(call.size());
  image.replace(1, call.size(), call);
  image[15] = static_cast<char>(province.size());
  image.replace(16, province.size(), province);
  image[17] = static_cast<char>(remarks.size());
  image.replace(18, remarks.size(), remarks);
  return image;
}

class NotebookTest : public PanelTest {
 protected:
  NotebookTest() { logger_.ContestName = "TEST"; }

  // n notes named N1, N2 ... with the province K.
  void AddNotes(int n) {
    for (int i = 1; i <= n; ++i) {
      NoteRecord& note = logger_.notes.Slot(i);
      note.NoteCall = "N" + std::to_string(i);
      note.NoteProvince = "K";
      note.NoteRemarks = "REM " + std::to_string(i);
    }
    logger_.notes.NoteNext = n + 1;
  }
  // Opens the notebook with the keys queued; true when it was left (Esc or a
  // copy), false when it was still waiting for a key.
  bool Open(std::string_view typed, KeyCode last = 0) {
    console_.Type(typed);
    if (last != 0) console_.Press(last);
    try {
      OpenNotebook(logger_);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  // The call shown on a row of the notebook window ("" for a blank row).
  std::string CallOnRow(int row) const {
    std::string text = TextIn(kNotes, 2, row, 14);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string NoteRow(int row) const { return RowIn(kNotes, row); }
  std::string Image(int slot) {
    return {reinterpret_cast<const char*>(&logger_.notes.Slot(slot)), kNoteRecordSize};
  }
  testing::ScopedWorkDir dir_;
};

TEST_F(NotebookTest, OpensOnANewNoteBelowTheLastOnesWithItsHelp) {
  AddNotes(9);
  EXPECT_FALSE(Open(""));

  // Notes 6..10 were drawn and scrolled up once: 7..10 on rows 1..4, the
  // new note 10 edited on row 4, row 5 empty.
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(CallOnRow(row), "N" + std::to_string(row + 6)) << row;
  EXPECT_EQ(NoteRow(1), " N7              K    REM 7");
  EXPECT_EQ(NoteRow(4), "");
  EXPECT_EQ(NoteRow(5), "");
  EXPECT_EQ(logger_.notes.NoteCurrent, 10);
  EXPECT_EQ(logger_.notes.NoteRow, 4);
  EXPECT_EQ(screen().CursorCol(), kNotes.x1 + 1);
  EXPECT_EQ(screen().CursorRow(), kNotes.y1 + 3);
  EXPECT_EQ(AttrIn(kNotes, 1, 1), Attr(kBlue, kWhite));
  EXPECT_EQ(screen().TextAt(40, 2, 32), "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCDPROV\xCD\xCD\xCD\xCD\xCD\xCDREMARKS\xCD\xCD\xCD\xCD");
  // The help box below, under the notebook (single frame).
  EXPECT_EQ(screen().TextAt(46, 19, 18), " \x18       -  ONE UP");
  EXPECT_EQ(screen().TextAt(46, 21, 30), " TAB     -  JUMP TO NEXT FIELD");
  EXPECT_EQ(screen().TextAt(46, 23, 17), " ESC     -  EXIT ");
  EXPECT_EQ(screen().CharAt(45, 18), 218);
}

TEST_F(NotebookTest, FewNotesStandOnTheirOwnRows) {
  AddNotes(2);
  EXPECT_FALSE(Open(""));
  EXPECT_EQ(CallOnRow(1), "N1");
  EXPECT_EQ(CallOnRow(2), "N2");
  EXPECT_EQ(NoteRow(3), "");
  EXPECT_EQ(logger_.notes.NoteRow, 3);
}

TEST_F(NotebookTest, TypedNotesGoDownTheWindowAndScrollIt) {
  AddNotes(2);
  // Note 3 on row 3, then notes 4, 5, 6 and the new 7: the window scrolls
  // once the notes reach row 5.
  EXPECT_FALSE(Open("sp9abc\rk\rsked 14.020\rdl1x\r\r\rsq5a\r\r\rs56b\rm\r\r"));
  const Notebook& nb = logger_.notes;
  EXPECT_EQ(nb.NoteNext, 7);
  EXPECT_EQ(nb.NoteCurrent, 7);
  EXPECT_EQ(nb.NoteRow, 5);
  EXPECT_EQ(nb.NoteTable[3].NoteCall, "SP9ABC");
  EXPECT_EQ(nb.NoteTable[3].NoteProvince, "K");
  EXPECT_EQ(nb.NoteTable[3].NoteRemarks, "SKED 14.020");
  EXPECT_EQ(nb.NoteTable[6].NoteCall, "S56B");
  EXPECT_EQ(NoteRow(1), " SP9ABC          K    SKED 14.020");
  EXPECT_EQ(CallOnRow(4), "S56B");
  EXPECT_EQ(NoteRow(5), "");
}

TEST_F(NotebookTest, MovesStopAtTheFirstAndTheNewNote) {
  AddNotes(2);
  // Down on the new note and Up on note 1 are refused; each ends the field
  // and starts it again.
  EXPECT_FALSE(Open("", keys::kDown));
  EXPECT_EQ(logger_.notes.NoteCurrent, 3);
  console_.Press(keys::kUp, keys::kUp, keys::kUp, keys::kUp);
  EXPECT_FALSE(Open(""));
  EXPECT_EQ(logger_.notes.NoteCurrent, 1);
  EXPECT_EQ(logger_.notes.NoteRow, 1);
}

TEST_F(NotebookTest, MovesOffTheTopOrBottomRowRedrawTheWindow) {
  AddNotes(12);
  // The new note 13 opens on row 4 (10..13 shown). Eight Ups: the window is
  // redrawn from the current note at each step past the top row.
  for (int i = 0; i < 8; ++i) console_.Press(keys::kUp);
  EXPECT_FALSE(Open(""));
  EXPECT_EQ(logger_.notes.NoteCurrent, 5);
  EXPECT_EQ(logger_.notes.NoteRow, 1);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(CallOnRow(row), "N" + std::to_string(row + 4)) << row;
  // Five Downs: the fifth passes the bottom row and the window ends on note 10.
  for (int i = 0; i < 8; ++i) console_.Press(keys::kUp);
  for (int i = 0; i < 5; ++i) console_.Press(keys::kDown);
  EXPECT_FALSE(Open(""));
  EXPECT_EQ(logger_.notes.NoteCurrent, 10);
  EXPECT_EQ(logger_.notes.NoteRow, 5);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(CallOnRow(row), "N" + std::to_string(row + 5)) << row;
}

TEST_F(NotebookTest, AFieldEditedBeforeAMoveKeepsItsText) {
  AddNotes(3);
  console_.Type("x");
  console_.Press(keys::kUp);  // "X" typed on the new note 4, then up to note 3
  EXPECT_FALSE(Open(""));
  EXPECT_EQ(logger_.notes.NoteTable[4].NoteCall, "X");
  EXPECT_EQ(CallOnRow(4), "X");
}

TEST_F(NotebookTest, CtrlEnterCopiesToTheNewQsoEvenWhileAnOlderOneIsEdited) {
  Log("SP1AA", "20 ", "CW ", "K");
  Log("SP2BB", "20 ", "CW ", "M");
  EditRecord(1, 1);
  AddNotes(1);
  // Typed on the new note, copied from its province field.
  EXPECT_TRUE(Open("sq9zz\rb", keys::kCtrlEnter));
  EXPECT_EQ(logger_.table.Slot(3).Call, "SQ9ZZ");
  EXPECT_EQ(logger_.table.Slot(3).Province, "B");
  EXPECT_EQ(logger_.table.Slot(1).Call, "SP1AA");
  EXPECT_TRUE(logger_.popups.open.empty());
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
  // The copy of an earlier note, reached with Up past the copied one.
  console_.Press(keys::kUp, keys::kUp);
  EXPECT_TRUE(Open("", keys::kCtrlEnter));
  EXPECT_EQ(logger_.table.Slot(3).Call, "N1");
  EXPECT_EQ(logger_.table.Slot(3).Province, "K");
}

TEST_F(NotebookTest, ANoteLeftWithEscCountsAndIsMarkedForSaving) {
  AddNotes(1);
  EXPECT_TRUE(Open("sp5x\rw\rlater", keys::kEsc));
  EXPECT_EQ(logger_.notes.NoteTable[2].NoteCall, "SP5X");
  EXPECT_EQ(logger_.notes.NoteTable[2].NoteRemarks, "LATER");
  EXPECT_EQ(logger_.notes.NoteNext, 3);
  EXPECT_TRUE(logger_.notes.NotesUnsaved);
  EXPECT_TRUE(logger_.popups.open.empty());
  // Opening again starts on a new note below it.
  EXPECT_FALSE(Open(""));
  EXPECT_EQ(CallOnRow(2), "SP5X");
  EXPECT_EQ(logger_.notes.NoteCurrent, 3);
}

TEST_F(NotebookTest, OnlyAChangeMarksTheNotesForSaving) {
  const struct {
    std::string_view typed;
    KeyCode last;
    bool unsaved;
    int next;
  } cases[] = {
      {"", keys::kEsc, false, 2},              // looked at and left
      {"\t\t", keys::kEsc, false, 2},          // walked through the new note's fields
      {"", keys::kCtrlEnter, false, 2},        // an empty note copied
      {"q", keys::kCtrlEnter, true, 3},        // a copied note is kept too
  };
  for (const auto& c : cases) {
    logger_.notes = Notebook{};
    AddNotes(1);
    console_.Press(keys::kUp);  // through note 1 and back: a move is no change
    console_.Press(keys::kDown);
    EXPECT_TRUE(Open(c.typed, c.last)) << c.typed;
    EXPECT_EQ(logger_.notes.NotesUnsaved, c.unsaved) << c.typed;
    EXPECT_EQ(logger_.notes.NoteNext, c.next) << c.typed;
  }
}

TEST_F(NotebookTest, AFullNotebookKeepsTheOperatorOnItsLastNote) {
  Scribble(Rect{1, 19, 61, 19});
  AddNotes(kMaxNotes);
  // Enter on the remarks of note 300, then Tab and a letter: still note 300.
  EXPECT_FALSE(Open("sp3last\rp\rno room\r\tq\r"));
  const Notebook& nb = logger_.notes;
  EXPECT_EQ(nb.NoteCurrent, kNoteSlots);
  EXPECT_EQ(nb.NoteNext, kNoteSlots);
  EXPECT_EQ(nb.NoteRow, 4);
  EXPECT_EQ(nb.NoteTable[kNoteSlots].NoteRemarks, "NO ROOM");
  const std::string notice = " NOTE-BOOK FULL (299 NOTES) ";
  const int width = static_cast<int>(notice.size());
  EXPECT_EQ(screen().TextAt(14, 19, width), notice);
  for (int col = 14; col < 14 + width; ++col) EXPECT_EQ(screen().AttrAt(col, 19), Attr(kMagenta, kWhite)) << col;
  // The rest of the check panel's row is blank: nothing there reads as the
  // notice's end.
  EXPECT_EQ(screen().TextAt(14 + width, 19, 61 - 14 - width + 1), std::string(61 - 14 - width + 1, ' '));
  EXPECT_EQ(nb.NoteTable[kNoteSlots].NoteCall, "QP3LAST");
}

// ---- The .NOT file ----

TEST_F(NotebookTest, CtrlNWritesTheNotesByteForByteAndSaysSo) {
  // Bytes past each field's text are part of the record and are written too.
  const std::string one = NoteImage("SP9ABC", "K", "SKED", '\xAA');
  const std::string two = NoteImage("DL1X", "", "", '\x55');
  std::memcpy(&logger_.notes.Slot(1), one.data(), kNoteRecordSize);
  std::memcpy(&logger_.notes.Slot(2), two.data(), kNoteRecordSize);
  logger_.notes.Slot(3).NoteCall = "NOT COUNTED";
  logger_.notes.NoteNext = 3;
  testing::PutFile("TEST.NOT", std::string(100, 'x'));
  const WindowState before = screen().SaveState();

  EXPECT_EQ(RunEntryKey(logger_, EditorKind::kCall, kCtrlN).then, KeyResult::Then::kEditOn);

  EXPECT_EQ(testing::GetFile("TEST.NOT"), one + two);
  EXPECT_EQ(FindFiles("*").size(), 1u) << "no temporary file is left";
  EXPECT_EQ(screen().TextAt(14, 19, 31), "  NOTE-BOOK SAVED -> TEST.NOT  ");
  EXPECT_EQ(screen().AttrAt(14, 19), Attr(kMagenta, kWhite));
  EXPECT_EQ(screen().Window(), before.window);
  EXPECT_EQ(screen().WhereX(), before.x);
}

TEST_F(NotebookTest, NoNotesSaveAnEmptyFile) {
  SaveNotes(logger_);
  EXPECT_TRUE(FileExists("TEST.NOT"));
  EXPECT_EQ(testing::GetFile("TEST.NOT"), "");
}

// A directory in the way of the file: the error box names the file and the
// reason, the notes stay in memory, unsaved, and are written once possible.
TEST_F(NotebookTest, ACtrlNThatCannotWriteSaysSoAndKeepsTheNotes) {
  AddNotes(2);
  std::filesystem::create_directory("TEST.NOT");
  console_.Press(keys::kEsc);
  SaveNotes(logger_);
  EXPECT_EQ(console_.PendingKeys(), 0u) << "the box waited for Esc";
  EXPECT_TRUE(logger_.notes.NotesUnsaved);
  EXPECT_EQ(logger_.notes.NoteNext, 3);
  EXPECT_EQ(screen().TextAt(14, 19, 20), std::string(20, ' ')) << "no saved notice";
  EXPECT_EQ(screen().Window(), kQsoWindow);

  std::filesystem::remove("TEST.NOT");
  SaveNotes(logger_);
  EXPECT_FALSE(logger_.notes.NotesUnsaved);
  EXPECT_EQ(testing::GetFile("TEST.NOT").size(), 2 * kNoteRecordSize);
}

TEST_F(NotebookTest, TheIdleSaveWritesChangedNotesAndReportsAFailureOnce) {
  const auto t0 = AutoSaveClock::time_point{} + std::chrono::hours(1);
  NoteSaveState state;
  AddNotes(1);
  AutoSaveNotes(logger_, state, t0);
  EXPECT_FALSE(FileExists("TEST.NOT")) << "nothing changed";

  logger_.notes.NotesUnsaved = true;
  std::filesystem::create_directory("TEST.NOT");
  EXPECT_THROW(AutoSaveNotes(logger_, state, t0), ScriptEnded);  // the box waits for Esc
  EXPECT_NE(screen().RowText(13).find("TEST.NOT not written: Is a directory - Press"), std::string::npos)
      << screen().RowText(13);
  EXPECT_FALSE(state.showing);
  EXPECT_TRUE(logger_.notes.NotesUnsaved);
  // Tried again quietly: no second box while the trouble lasts.
  AutoSaveNotes(logger_, state, t0 + kAutoSaveRetry);
  EXPECT_TRUE(logger_.notes.NotesUnsaved);

  std::filesystem::remove("TEST.NOT");
  AutoSaveNotes(logger_, state, t0 + kAutoSaveRetry + std::chrono::seconds(1));
  EXPECT_TRUE(logger_.notes.NotesUnsaved) << "not before the retry time";
  AutoSaveNotes(logger_, state, t0 + 2 * kAutoSaveRetry);
  EXPECT_FALSE(logger_.notes.NotesUnsaved);
  EXPECT_EQ(testing::GetFile("TEST.NOT"), Image(1));
}

TEST_F(NotebookTest, LoadingTakesWholeRecordsAsTheyAre) {
  const struct {
    int records;
    std::size_t tornBytes;
    int loaded;
  } cases[] = {{0, 0, 0}, {2, 0, 2}, {2, 20, 2}, {0, 36, 0}, {310, 0, 299}, {299, 5, 299}};
  for (const auto& c : cases) {
    Notebook notes;
    // Fillers in the slots around the ones the file fills.
    const std::string filler(kNoteRecordSize, '\x5A');
    for (int slot = 1; slot <= kNoteSlots; ++slot) std::memcpy(&notes.Slot(slot), filler.data(), kNoteRecordSize);
    std::string file;
    for (int i = 1; i <= c.records; ++i) file += NoteImage("C" + std::to_string(i), "K", "R", static_cast<char>(i));
    file += std::string(c.tornBytes, '\x7F');
    testing::PutFile("TEST.NOT", file);

    ASSERT_EQ(LoadNotes(notes, "test.not"), 0);
    EXPECT_EQ(notes.NoteNext, c.loaded + 1) << c.records;
    EXPECT_EQ(notes.NoteCurrent, c.loaded + 1);
    for (int slot = 1; slot <= c.loaded; ++slot)
      ASSERT_EQ(std::memcmp(&notes.Slot(slot), file.data() + (slot - 1) * kNoteRecordSize, kNoteRecordSize), 0)
          << slot;
    for (int slot = c.loaded + 1; slot <= kNoteSlots; ++slot)
      ASSERT_EQ(std::memcmp(&notes.Slot(slot), filler.data(), kNoteRecordSize), 0) << "slot " << slot;
  }
}

TEST_F(NotebookTest, WhatIsSavedLoadsBackTheSame) {
  AddNotes(kMaxNotes);
  ASSERT_EQ(WriteNotes(logger_.notes, "TEST.NOT"), 0);
  EXPECT_EQ(testing::GetFile("TEST.NOT").size(), kMaxNotes * kNoteRecordSize);
  Notebook loaded;
  ASSERT_EQ(LoadNotes(loaded, "TEST.NOT"), 0);
  EXPECT_EQ(loaded.NoteNext, kNoteSlots);
  EXPECT_EQ(std::memcmp(&loaded.Slot(1), &logger_.notes.Slot(1), kMaxNotes * kNoteRecordSize), 0);
}

// ---- The keys of the entry field ----

TEST_F(NotebookTest, AltNOpensTheNotebookFromCallOnly) {
  console_.Press(keys::kEsc);
  const KeyResult opened = RunEntryKey(logger_, EditorKind::kCall, kAltN);
  EXPECT_EQ(opened.then, KeyResult::Then::kLeaveField);
  EXPECT_EQ(opened.exit, kExitRedrawn);
  EXPECT_EQ(console_.PendingKeys(), 0u);
  for (EditorKind kind : {EditorKind::kReport, EditorKind::kProvince}) {
    EXPECT_FALSE(RunEntryKey(logger_, kind, kAltN).InTable());
    EXPECT_FALSE(RunEntryKey(logger_, kind, kCtrlN).InTable());
  }
  EXPECT_FALSE(FileExists("TEST.NOT"));
}

// Start-up loads the contest's notebook; the entry loop takes a copied note
// onto the entry line.
class NotebookStartTest : public testing::LoggerTest {};

// A note left with Esc and never saved with Ctrl-N: on disk at the next
// pause, and back after a restart.
TEST_F(NotebookStartTest, ANoteLeftWithEscIsSavedAtThePauseAndBackAfterARestart) {
  Start();
  console_->Press(kAltN);
  console_->Type("sp7esc\rk\rcall later");
  console_->Press(keys::kEsc);
  EXPECT_FALSE(Run());
  EXPECT_EQ(FileBytes("TEST.NOT"), NoteImage("SP7ESC", "K", "CALL LATER", '\0'));
  EXPECT_FALSE(logger_->notes.NotesUnsaved);

  Start();
  EXPECT_EQ(logger_->notes.NoteNext, 2);
  EXPECT_EQ(logger_->notes.Slot(1).NoteRemarks, "CALL LATER");
}

TEST_F(NotebookStartTest, NotesChangedSinceTheLastSaveAreWrittenAtQuit) {
  Start();
  console_->SetIdleTask({});  // no pause before the quit
  console_->Press(kAltN);
  console_->Type("sq1q\r\r\r");
  console_->Press(keys::kEsc);
  EXPECT_FALSE(Run());
  EXPECT_FALSE(FileExists("TEST.NOT"));
  SaveAllAtQuit(*logger_, kCallDatabaseQuitPatience);
  EXPECT_EQ(FileBytes("TEST.NOT"), NoteImage("SQ1Q", "", "", '\0'));
}

TEST_F(NotebookStartTest, StartUpLoadsTheNotesAndACopyLandsOnTheEntryLine) {
  Put("TEST.NOT", NoteImage("SP9ABC", "K", "SKED", ' ') + NoteImage("SQ5X", "W", "", ' ') + "torn");
  Start();
  EXPECT_EQ(logger_->notes.NoteNext, 3);
  console_->Press(kAltN, keys::kUp);
  console_->Press(keys::kCtrlEnter);
  EXPECT_FALSE(Run());
  EXPECT_EQ(QsoText(column::kCall, 1, 14), "SQ5X          ");
  EXPECT_EQ(QsoText(column::kProvince, 1, 1), "W");
  EXPECT_EQ(logger_->Current().Call, "SQ5X");
}

}  // namespace
}  // namespace zelmor
