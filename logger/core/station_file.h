#pragma once
// The shared log as this position has taken it in, kept beside the .LOG in
// <contest>.NET so that a restart goes on from where it stopped: records of
// 87 bytes, each the shared log's sequence number of the message (64-bit
// little-endian) followed by the 79-byte message as it came. Records are
// only appended. A lost or torn tail costs nothing but fetching those
// messages again, since the restart asks for everything after the last
// sequence number the file holds.
//
// Two more kinds of record share the size. A message the position did not
// take in (sent under another position's name, say) is kept as its
// sequence number and 79 zero bytes, so that it is not fetched again. A
// record with sequence number 0 marks the shared log the records after it
// came from: when it was made, and the sequence number to go on after
// (0 when it is read again from the start). The file is only a cache of the
// shared log: whatever in it cannot be read makes the position read the
// shared log again from the start.
#include <cstdint>
#include <string>
#include <string_view>

#include "logger/core/station_log.h"

namespace zelmor {

constexpr std::size_t kStationFileRecordSize = 8 + kStationQsoSize;

std::string StationFileName(const std::string& contestName);

// One record of the file; an empty message is a message not taken in.
std::string StationFileRecord(std::uint64_t sequence, std::string_view message);
// The mark of the shared log made at `created`, read on after `after`.
std::string StreamMarkRecord(std::int64_t created, std::uint64_t after);

struct StationFileLoad {
  int error = 0;     // errno of a failed read or rewrite; a missing file is no error
  int records = 0;   // complete records read
  int damaged = 0;   // of them, records that could not be read or taken in
};

// Merges every record into `log` and sets its last sequence number and the
// mark of the shared log it came from; a torn last record is cut off the
// file. A damaged record sets the last sequence number back to 0 and the
// file is written again without it, ending in a mark that says so, so that
// the next start reads the shared log from the start as well until it has.
StationFileLoad LoadStationFile(const std::string& name, StationLog& log);

// Appends records (not flushed: see above).
int AppendStationFile(const std::string& name, std::string_view records);

}  // namespace zelmor
