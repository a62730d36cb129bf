#pragma once
// The shared log as this position has taken it in, kept beside the .LOG in
// <contest>.NET so that a restart goes on from where it stopped: records of
// 87 bytes, each the shared log's sequence number of the message (64-bit
// little-endian) followed by the 79-byte message as it came. Records are
// only appended. A lost or torn tail costs nothing but fetching those
// messages again, since the restart asks for everything after the last
// sequence number the file holds.
#include <cstdint>
#include <string>
#include <string_view>

#include "logger/core/station_log.h"

namespace zelmor {

constexpr std::size_t kStationFileRecordSize = 8 + kStationQsoSize;

std::string StationFileName(const std::string& contestName);

// One record of the file.
std::string StationFileRecord(std::uint64_t sequence, std::string_view message);

struct StationFileLoad {
  int error = 0;     // errno of a failed read; a missing file is no error
  int records = 0;   // complete records read
  int damaged = 0;   // of them, messages that could not be read
};

// Merges every record into `log` and sets its last sequence number; a torn
// last record is cut off the file.
StationFileLoad LoadStationFile(const std::string& name, StationLog& log);

// Appends records (not flushed: see above).
int AppendStationFile(const std::string& name, std::string_view records);

}  // namespace zelmor
