// The dialogs' and the notebook's field editor, driven key by key.
#include "logger/screens/dialog_field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/console/scripted_console.h"

namespace zelmor {
namespace {

using keys::kBackspace, keys::kCtrlEnter, keys::kDelete, keys::kDown, keys::kEnter, keys::kEsc, keys::kLeft,
    keys::kRight, keys::kTab, keys::kUp;

// Every edit happens in one field at a fixed place on the screen, so the text and the cursor can
// be read back there.
constexpr int kX = 10, kY = 4;

// Gathers one edit's outcome: the edited text, the end code EditField returns, its modified flag,
// and how often each NoteMoves callback ran.
struct EditRun {
  std::string text;
  int end;
  bool modified;
  int previousMoves = 0, nextMoves = 0;
};

class FieldEditorTest : public ::testing::Test {
 protected:
  // Edits `text` with the keys queued; the keys must end the edit.
  EditRun Edit(FieldKind kind, int width, std::string text, const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) console_.Press(k);
    EditRun run{std::move(text), 0, false};
    // The lambdas hold run by reference, which is enough because they are used only during the
    // EditField call below, so the counts land in the struct that is returned.
    NoteMoves moves{[&run] { ++run.previousMoves; }, [&run] { ++run.nextMoves; }};
    run.end = EditField(console_, run.modified, kind, kX, kY, width, run.text, moves);
    EXPECT_EQ(console_.PendingKeys(), 0u) << "keys left after the edit ended";
    return run;
  }
  // Each character becomes its own KeyCode, and the keys in then are added after the text.
  static std::vector<KeyCode> Typed(const std::string& text, std::vector<KeyCode> then = {}) {
    std::vector<KeyCode> k(text.begin(), text.end());
    k.insert(k.end(), then.begin(), then.end());
    return k;
  }
  int CursorX() const { return console_.screen().WhereX(); }
  std::string Shown(int len) const { return console_.screen().TextAt(kX, kY, len); }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console_{clock_};
};

TEST_F(FieldEditorTest, EditsTextAsEachVariantAllows) {
  struct Case {
    const char* what;
    FieldKind kind;
    int width;
    std::string initial;
    std::vector<KeyCode> keys;
    std::string text;
    int end;
    bool modified;
  } cases[] = {
      {"letters upper-cased", FieldKind::kDialog, 14, "", Typed("sp9xyz\r"), "SP9XYZ", kFieldEnter, true},
      {"dialog refuses , ! #", FieldKind::kDialog, 14, "", Typed("a,b!c#d-./ 9\r"), "ABCD-./ 9", kFieldEnter, true},
      {"full text: no overwrite in the middle", FieldKind::kDialog, 5, "12345", {kRight, kRight, '9', kEnter},
       "12345", kFieldEnter, false},
      {"Del makes room, then the typed one overwrites", FieldKind::kDialog, 5, "12345",
       {kRight, kRight, kDelete, '9', kEnter}, "1295", kFieldEnter, true},
      {"Backspace makes room at the end", FieldKind::kDialog, 5, "12345", {kBackspace, '6', kEnter}, "12346",
       kFieldEnter, true},
      {"Backspace in the middle takes the last", FieldKind::kDialog, 14, "SP9XYZ",
       {kRight, kRight, kBackspace, kEnter}, "SP9XY", kFieldEnter, false},
      {"overwrite under the cursor", FieldKind::kDialog, 14, "SP9XYZ", {kRight, 'q', kEnter}, "SQ9XYZ", kFieldEnter,
       true},
      {"typing past the width is ignored", FieldKind::kDialog, 14, "", Typed("ABCDEFGHIJKLMNOP\r"), "ABCDEFGHIJKLMN",
       kFieldEnter, true},
      {"dialog ignores Ctrl-Enter", FieldKind::kDialog, 5, "", {kCtrlEnter, kTab}, "", kFieldTab, false},
      {"dialog Up", FieldKind::kDialog, 5, "A", {kUp}, "A", kFieldUp, false},
      {"dialog Down", FieldKind::kDialog, 5, "A", {kDown}, "A", kFieldDown, false},
      {"Esc keeps the change", FieldKind::kDialog, 5, "", Typed("ab", {kEsc}), "AB", kFieldEsc, true},
      {"extended code 10 is Esc", FieldKind::kDialog, 5, "", {Ext(10)}, "", kFieldEsc, false},
      {"notebook Ctrl-Enter", FieldKind::kNoteCall, 14, "SP1", {kCtrlEnter}, "SP1", kFieldCtrlEnter, false},
      {"notebook takes & to `", FieldKind::kNoteCall, 14, "", Typed("&@`'?z\r"), "&@`'?Z", kFieldEnter, true},
      {"notebook refuses ! \" # $ % { ~", FieldKind::kNoteCall, 14, "", Typed("!\"#$%{~|A\r"), "A", kFieldEnter, true},
      {"province replaced, then full", FieldKind::kNoteProvince, 1, "K", Typed("mx\r"), "M", kFieldEnter, true},
      {"province after Backspace", FieldKind::kNoteProvince, 1, "K", Typed("m", {kBackspace, 'x', kEnter}), "X",
       kFieldEnter, true},
  };
  for (const Case& c : cases) {
    const EditRun run = Edit(c.kind, c.width, c.initial, c.keys);
    EXPECT_EQ(run.text, c.text) << c.what;
    EXPECT_EQ(run.end, c.end) << c.what;
    EXPECT_EQ(run.modified, c.modified) << c.what;
  }
}

TEST_F(FieldEditorTest, NotebookUpAndDownMoveAndEndWithThree) {
  struct Case {
    KeyCode key;
    int previous, next;
  } cases[] = {{kUp, 1, 0}, {kDown, 0, 1}};
  // In all three notebook kinds, Up and Down both end with kFieldUp, and each runs its own
  // callback once.
  for (FieldKind kind : {FieldKind::kNoteCall, FieldKind::kNoteProvince, FieldKind::kNoteRemarks}) {
    for (const Case& c : cases) {
      const EditRun run = Edit(kind, 14, "X", {c.key});
      EXPECT_EQ(run.end, kFieldUp);
      EXPECT_EQ(run.previousMoves, c.previous);
      EXPECT_EQ(run.nextMoves, c.next);
    }
  }
}

TEST_F(FieldEditorTest, ShowsTheTextAndPlacesTheCursor) {
  Screen& s = console_.screen();
  s.GotoXY(kX, kY);
  // The marks past the field show how far the blanking reaches: five cells for a width of 5,
  // leaving two marks.
  s.Write("#######");
  console_.Press(kEnter);
  std::string empty;
  bool modified = false;
  EditField(console_, modified, FieldKind::kDialog, kX, kY, 5, empty);
  EXPECT_EQ(Shown(7), "     ##") << "an empty field is blanked over its width";
  EXPECT_EQ(CursorX(), kX);

  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    int cursor;  // offset from the field's start
  } cases[] = {
      {"Left at the start stays", {kLeft}, 0},
      {"Right stops at the width", {kRight, kRight, kRight, kRight, kRight, kRight}, 4},
      {"Right past the text", {kRight, kRight, kRight}, 3},
      {"typing moves on", {'A', 'B'}, 2},
      {"Backspace puts it after the text", {kRight, kRight, kBackspace}, 1},
      {"Del keeps it", {kRight, kDelete}, 1},
  };
  for (const Case& c : cases) {
    // Each round starts again on "AB". The script runs out in the middle of the edit, so the
    // cursor stays where the last key put it.
    for (KeyCode k : c.keys) console_.Press(k);
    std::string text = "AB";
    EXPECT_THROW(EditField(console_, modified, FieldKind::kDialog, kX, kY, 5, text), ScriptEnded);
    EXPECT_EQ(CursorX(), kX + c.cursor) << c.what;
  }
}

TEST_F(FieldEditorTest, DelAndBackspaceRewriteTheField) {
  // Del at offset 1 removes B, and the redraw blanks the freed cell at the end.
  console_.Press(kRight, kDelete);
  std::string text = "ABCDE";
  bool modified = false;
  EXPECT_THROW(EditField(console_, modified, FieldKind::kDialog, kX, kY, 5, text), ScriptEnded);
  EXPECT_EQ(Shown(6), "ACDE  ");
  console_.Press(kBackspace);
  // Backspace takes the last character of ACDE wherever the cursor starts, and leaves the cursor
  // just after the text.
  EXPECT_THROW(EditField(console_, modified, FieldKind::kDialog, kX, kY, 5, text), ScriptEnded);
  EXPECT_EQ(text, "ACD");
  EXPECT_EQ(Shown(6), "ACD   ");
  EXPECT_EQ(CursorX(), kX + 3);
}

TEST_F(FieldEditorTest, FullRemarksTakeNoMoreButTheCursorMovesOn) {
  const std::string full = "ABCDEFGHIJKLMNOPQRS";
  // Eighteen Rights reach offset 18, the nineteenth character. Z overwrites it and moves the
  // cursor to offset 19, and Y then changes nothing but moves the cursor to offset 20, past the
  // width.
  std::vector<KeyCode> keys(18, kRight);
  keys.push_back('Z');  // overwrites the 19th
  keys.push_back('Y');  // at position 20: nothing changes
  for (KeyCode k : keys) console_.Press(k);
  std::string text = full;
  bool modified = false;
  EXPECT_THROW(EditField(console_, modified, FieldKind::kNoteRemarks, kX, kY, 19, text), ScriptEnded);
  EXPECT_EQ(text, "ABCDEFGHIJKLMNOPQRZ");
  EXPECT_EQ(CursorX(), kX + 20);
}

}  // namespace
}  // namespace zelmor
