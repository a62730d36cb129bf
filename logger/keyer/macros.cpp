#include "logger/keyer/macros.h"

#include "logger/core/clock_text.h"

namespace zelmor {
namespace {

// The entry record, read in place: the tick must not grow the table, and a
// slot not allocated yet holds nothing to key.
const QsoRecord* EntryRecord(Logger& logger) {
  const QsoTable& table = logger.table;
  if (table.CurrentRecord < 1 || table.CurrentRecord > table.Allocated()) return nullptr;
  return &table.slots[static_cast<std::size_t>(table.CurrentRecord)];
}

}  // namespace

FixedText<4> CutNumberText(std::string_view text, bool abbrev) {
  FixedText<4> cut;
  cut.Assign(text.substr(0, 4));
  if (abbrev)
    for (std::size_t i = 0; i < cut.size; ++i) {
      if (cut.chars[i] == '9') cut.chars[i] = 'N';
      if (cut.chars[i] == '0') cut.chars[i] = 'T';
    }
  return cut;
}

FixedText<4> SerialForCw(std::string_view nr) {
  FixedText<4> serial;
  serial.Assign(nr.substr(0, 4));
  if (serial.size >= 3 && serial.chars[2] == ' ') serial.chars[2] = 'T';
  if (serial.size >= 2 && serial.chars[1] == ' ') serial.chars[1] = 'T';
  return serial;
}

std::string SerialText(std::string_view nr) {
  std::string text;
  for (char ch : nr)
    if (ch != ' ') text += ch;
  if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
  return text;
}

void ExpandMacro(Logger& logger, Keyer& keyer) {
  FixedText<kSendBufferMax>& buffer = keyer.SendBuffer;
  const char d = buffer.size > 1 ? buffer.chars[1] : '\0';
  buffer.EraseFront(buffer.size > 1 ? 2 : 1);
  const QsoRecord* record = EntryRecord(logger);
  const bool abbrev = logger.flags.AbbrevOn;
  switch (d) {
    case '1':
      // The call as typed so far goes out here, the characters typed ahead
      // of this point with it: a "#" later sends only what comes after.
      if (record) buffer.Prepend(record->Call.View());
      logger.TypeAheadText.clear();
      break;
    case '2':
      if (record) buffer.Prepend(CutNumberText(record->RstSent.View(), abbrev).View());
      break;
    case '3':
      if (record) buffer.Prepend(CutNumberText(SerialForCw(record->Nr.View()).View(), abbrev).View());
      break;
    case '4':
      buffer.Prepend(GreetingText(logger.console.clock()));
      break;
    default:
      break;
  }
}

void InsertTypeAhead(Logger& logger, Keyer& keyer) {
  keyer.SendBuffer.EraseFront(1);
  keyer.SendBuffer.Prepend(logger.TypeAheadText);
  logger.TypeAheadText.clear();
}

}  // namespace zelmor
