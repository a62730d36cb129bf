// The .NOT loader on any bytes: it takes the complete records up to the
// notebook's limit, as they are, and what it saves loads back the same.
#include <algorithm>
#include <cstring>

#include "logger/commands/notebook_file.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDir("notes");
  fuzz::WriteInput("FUZZ.NOT", data, size);
  Notebook notes;
  if (LoadNotes(notes, "FUZZ.NOT") != 0) fuzz::Fail("a readable notebook failed to load");
  const std::size_t expected = std::min<std::size_t>(size / kNoteRecordSize, kMaxNotes);
  if (static_cast<std::size_t>(notes.NoteNext - 1) != expected) fuzz::Fail("complete records were not all loaded");
  if (notes.NoteNext > kNoteSlots || notes.NoteCurrent != notes.NoteNext) fuzz::Fail("the cursors left the table");
  if (expected > 0 && std::memcmp(&notes.Slot(1), data, expected * kNoteRecordSize) != 0)
    fuzz::Fail("a record was not taken as it is");

  if (WriteNotes(notes, "FUZZ.NOT") != 0) fuzz::Fail("save failed");
  Notebook again;
  if (LoadNotes(again, "FUZZ.NOT") != 0 || again.NoteNext != notes.NoteNext) fuzz::Fail("reload lost notes");
  if (std::memcmp(&again.Slot(1), &notes.Slot(1), expected * kNoteRecordSize) != 0)
    fuzz::Fail("a saved note loads differently");
  return 0;
}
