#pragma once
// The notebook kept beside the log: stations to work later, a schedule, a
// multiplier to look for. A note is also the 37-byte record of the .NOT
// file, the same image in memory and on disk.
#include <array>
#include <cstddef>

#include "logger/core/pstring.h"

namespace zelmor {

struct NoteRecord {
  PString<14> NoteCall;
  PString<1> NoteProvince;  // not checked against the provinces: it is a note
  PString<19> NoteRemarks;
};

// Whether a note holds anything: an untouched new note does not.
inline bool NoteEmpty(const NoteRecord& note) {
  return note.NoteCall.View().empty() && note.NoteProvince.View().empty() && note.NoteRemarks.View().empty();
}

constexpr std::size_t kNoteRecordSize = 37;
static_assert(sizeof(NoteRecord) == kNoteRecordSize);
static_assert(offsetof(NoteRecord, NoteProvince) == 15 && offsetof(NoteRecord, NoteRemarks) == 17);

// Slots 1..300. The last one is always the empty note the notebook opens
// on, so at most 299 notes are kept, loaded and saved.
constexpr int kNoteSlots = 300;
constexpr int kMaxNotes = kNoteSlots - 1;

struct Notebook {
  std::array<NoteRecord, kNoteSlots + 1> NoteTable{};  // NoteTable[0] is unused
  int NoteNext = 1;     // first free slot: number of notes + 1, at most kNoteSlots
  int NoteCurrent = 1;  // the slot being edited
  int NoteRow = 1;      // its row (1..5) in the notebook window
  bool NotesUnsaved = false;  // changed since the .NOT file was last written

  NoteRecord& Slot(int n) { return NoteTable[static_cast<std::size_t>(n)]; }
};

}  // namespace zelmor
