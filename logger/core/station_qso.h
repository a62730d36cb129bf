#pragma once
// One QSO as the positions of a multi-operator station share it: the record
// of the .LOG, the name of the position that logged it, its number in that
// position's log and an edit version (1 when logged, one more at every
// committed edit). A position, a number and a version name one message: a
// copy received twice is the same message, and a higher version replaces a
// lower one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logger/core/qso_record.h"

namespace zelmor {

constexpr std::size_t kStationNameMax = 8;

struct StationQso {
  std::string station;
  std::uint32_t nr = 0;
  std::uint32_t version = 0;
  QsoRecord record;
};

// 1-8 letters or digits.
bool ValidStationName(std::string_view name);

// The message: "ZLQ1", the station name's length and 8 bytes of name (zero
// padded), the record number and the version (32-bit little-endian), the
// 54-byte record, and a CRC-32 of everything before it (little-endian).
constexpr std::size_t kStationQsoSize = 4 + 1 + kStationNameMax + 4 + 4 + kQsoRecordSize + 4;

std::string EncodeStationQso(const StationQso& qso);
// Nothing for a message that cannot be read: wrong size, mark or checksum,
// a bad station name, number 0 or version 0, or a record the logger could
// not have written (see PlausibleRecord). Any client of the server can
// publish, so what is taken in is held to what a position sends.
std::optional<StationQso> DecodeStationQso(std::string_view bytes);

// A record as the entry line writes it: every text field within its room,
// a date (DDMMYY) and time (HHMM) that parse, a band and mode of the
// tables, points 0 or 3, a call of letters, digits and '/', a province (and
// multiplier mark) empty or one of the provinces, printable reports.
bool PlausibleRecord(const QsoRecord& r);

// The fields a QSO is made of, without the number the slot gives it and the
// multiplier mark every position works out for itself.
bool SameQso(const QsoRecord& a, const QsoRecord& b);

// A sortable key of the QSO's date and time: YYMMDDHHMM.
std::string QsoTimeKey(const QsoRecord& r);

}  // namespace zelmor
