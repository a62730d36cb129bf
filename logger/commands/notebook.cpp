#include "logger/commands/notebook.h"

#include <cstring>
#include <string>

#include "lib/ui/popup.h"
#include "logger/screens/dialog_field_editor.h"
#include "logger/screens/settings_panel.h"

namespace zelmor {
namespace {

constexpr int kRows = 5;
constexpr int kNoticeRow = 19;
constexpr std::string_view kFullNotice = "Note-book full (299 notes)";
static_assert(kMaxNotes == 299);

constexpr char kTitle[] =
    "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCDPROV\xCD\xCD\xCD\xCD\xCD\xCDREMARKS\xCD\xCD\xCD\xCD";
constexpr const char* kHelpLines[kRows] = {
    " \x18       -  ONE UP",
    " \x19       -  ONE DOWN",
    " TAB     -  JUMP TO NEXT FIELD",
    " CTR-ENT -  COPY RECORD TO LOG",
    " ESC     -  EXIT",
};

// The three columns of a note: where each is edited and how wide it is.
enum class Column { kCall, kProvince, kRemarks };
struct ColumnLayout {
  int x;
  int width;
  FieldKind kind;
};
constexpr ColumnLayout Layout(Column c) {
  switch (c) {
    case Column::kCall: return {2, 14, FieldKind::kNoteCall};
    case Column::kProvince: return {18, 1, FieldKind::kNoteProvince};
    case Column::kRemarks: return {23, 19, FieldKind::kNoteRemarks};
  }
  return {2, 14, FieldKind::kNoteCall};
}

std::string FieldText(const NoteRecord& note, Column c) {
  switch (c) {
    case Column::kCall: return note.NoteCall.Str();
    case Column::kProvince: return note.NoteProvince.Str();
    case Column::kRemarks: return note.NoteRemarks.Str();
  }
  return {};
}

void SetField(NoteRecord& note, Column c, std::string_view text) {
  switch (c) {
    case Column::kCall: note.NoteCall = text; break;
    case Column::kProvince: note.NoteProvince = text; break;
    case Column::kRemarks: note.NoteRemarks = text; break;
  }
}

// Each field is blanked one cell past its width, then its text written.
void ShowNote(Logger& logger, int n, int row) {
  Screen& s = logger.screen();
  if (n < 1 || n > kNoteSlots) {
    s.GotoXY(1, row);
    s.ClrEol();
    return;
  }
  const NoteRecord& note = logger.notes.Slot(n);
  for (Column c : {Column::kCall, Column::kProvince, Column::kRemarks}) {
    const ColumnLayout at = Layout(c);
    s.GotoXY(at.x, row);
    s.Write(std::string(static_cast<std::size_t>(at.width + 1), ' '));
    s.GotoXY(at.x, row);
    s.Write(FieldText(note, c));
  }
}

void ShowNotesFrom(Logger& logger, int first) {
  for (int row = 1; row <= kRows; ++row) ShowNote(logger, first + row - 1, row);
}

// The notes up to the current one, the current one low in the window with
// an empty row below it once the window is full.
void ShowOpeningNotes(Logger& logger) {
  Notebook& nb = logger.notes;
  const int first = nb.NoteCurrent > kRows - 1 ? nb.NoteCurrent - (kRows - 1) : 1;
  for (int n = first; n <= nb.NoteCurrent; ++n) {
    nb.NoteRow = n - first + 1;
    ShowNote(logger, n, nb.NoteRow);
  }
  if (nb.NoteRow == kRows) {
    logger.screen().Write("\r\n");  // scrolls the window up one row
    nb.NoteRow = kRows - 1;
  }
}

// Enter on the remarks: on to the note below, a new one at the end. The
// last slot stays the last: the table has no room past it.
bool NextNote(Logger& logger) {
  Notebook& nb = logger.notes;
  if (nb.NoteCurrent >= kNoteSlots) {
    ShowNotice(logger, kNoticeRow, kFullNotice);
    return false;
  }
  logger.screen().Write("\r\n");  // scrolls the window when on its last row
  ++nb.NoteCurrent;
  if (nb.NoteNext < nb.NoteCurrent) nb.NoteNext = nb.NoteCurrent;
  nb.NoteRow = nb.NoteRow >= kRows - 1 ? kRows : nb.NoteRow + 1;
  ShowNote(logger, nb.NoteCurrent, nb.NoteRow);
  return true;
}

// Ctrl-Enter: the new-QSO slot gets the call and province, whichever QSO
// the entry line is on.
void CopyToNewQso(Logger& logger, const NoteRecord& note) {
  auto guard = logger.TickGuard();
  QsoRecord& entry = logger.table.Slot(logger.table.NextRecord);
  entry.Call = note.NoteCall.View();
  entry.Province = note.NoteProvince.View();
}

// Edits the current note field by field until Esc or a copy.
void EditNotes(Logger& logger) {
  Notebook& nb = logger.notes;
  Column column = Column::kCall;
  for (;;) {
    NoteRecord& note = nb.Slot(nb.NoteCurrent);
    const ColumnLayout at = Layout(column);
    std::string text = FieldText(note, column);
    // A move redraws the window from the table: the field's text goes in first.
    const NoteMoves moves{[&] {
                            SetField(note, column, text);
                            NoteUp(logger);
                          },
                          [&] {
                            SetField(note, column, text);
                            NoteDown(logger);
                          }};
    const int end = EditField(logger.console, logger.flags.FieldModified, at.kind, at.x, nb.NoteRow, at.width, text,
                              moves);
    SetField(note, column, text);
    switch (end) {
      case kFieldCtrlEnter: CopyToNewQso(logger, note); return;
      case kFieldEsc: return;
      case kFieldEnter:
        if (column == Column::kRemarks) {
          if (NextNote(logger)) column = Column::kCall;
          break;
        }
        [[fallthrough]];
      case kFieldTab:
        column = column == Column::kCall       ? Column::kProvince
                 : column == Column::kProvince ? Column::kRemarks
                                               : Column::kCall;
        break;
      default:  // after a move: the same column of the note now current
        break;
    }
  }
}

// A note left with Esc or copied is kept like one finished with Enter: the
// new note it was typed on becomes a note, with a new empty one after it.
void CountTheNewNote(Notebook& nb) {
  if (nb.NoteCurrent == nb.NoteNext && nb.NoteNext < kNoteSlots && !NoteEmpty(nb.Slot(nb.NoteNext))) ++nb.NoteNext;
}

}  // namespace

void NoteUp(Logger& logger) {
  Notebook& nb = logger.notes;
  if (nb.NoteCurrent <= 1) return;
  --nb.NoteCurrent;
  if (nb.NoteRow < 2)
    ShowNotesFrom(logger, nb.NoteCurrent);
  else
    --nb.NoteRow;
}

void NoteDown(Logger& logger) {
  Notebook& nb = logger.notes;
  if (nb.NoteCurrent >= nb.NoteNext) return;
  ++nb.NoteCurrent;
  if (nb.NoteRow > kRows - 1)
    ShowNotesFrom(logger, nb.NoteCurrent - (kRows - 1));
  else
    ++nb.NoteRow;
}

void OpenNotebook(Logger& logger) {
  Screen& s = logger.screen();
  OpenPopup(s, logger.popups, 45, 18, 78, 24, " NOTEBOOK HELP ", 11, 11);
  s.ClrScr();
  for (int row = 1; row <= kRows; ++row) s.WriteFrom(1, row, kHelpLines[row - 1]);

  Notebook& nb = logger.notes;
  const Notebook before = nb;
  nb.NoteCurrent = nb.NoteNext;
  s.SetTextBackground(1);
  OpenPopup(s, logger.popups, 34, 2, 78, 8, kTitle, 11, 11);
  s.ClrScr();
  ShowOpeningNotes(logger);
  EditNotes(logger);
  CountTheNewNote(nb);
  // Saved at the next idle moment when anything the file holds changed.
  const auto kept = static_cast<std::size_t>(nb.NoteNext - 1) * kNoteRecordSize;
  if (nb.NoteNext != before.NoteNext || std::memcmp(&nb.NoteTable[1], &before.NoteTable[1], kept) != 0)
    nb.NotesUnsaved = true;

  ClosePopup(s, logger.popups);
  ClosePopup(s, logger.popups);
  s.SetTextBackground(2);
}

}  // namespace zelmor
