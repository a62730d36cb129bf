#include "logger/core/station_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "lib/console/files.h"

namespace zelmor {

std::string StationFileName(const std::string& contestName) { return contestName + ".NET"; }

std::string StationFileRecord(std::uint64_t sequence, std::string_view message) {
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((sequence >> (8 * i)) & 0xFF);
  std::string body(message.substr(0, kStationQsoSize));
  body.resize(kStationQsoSize, '\0');
  return out + body;
}

StationFileLoad LoadStationFile(const std::string& name, StationLog& log) {
  StationFileLoad result;
  if (!FileExists(name)) return result;
  std::string bytes;
  if ((result.error = ReadFileBytes(name, bytes)) != 0) return result;
  const int damagedBefore = log.damaged;
  for (std::size_t at = 0; at + kStationFileRecordSize <= bytes.size(); at += kStationFileRecordSize) {
    std::uint64_t sequence = 0;
    for (int i = 7; i >= 0; --i) sequence = (sequence << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    MergeMessage(log, std::string_view(bytes).substr(at + 8, kStationQsoSize));
    log.lastSequence = std::max(log.lastSequence, sequence);
    ++result.records;
  }
  result.damaged = log.damaged - damagedBefore;
  // A torn last record is cut off, or every record appended after it would
  // be read out of step.
  if (const std::size_t whole = bytes.size() - bytes.size() % kStationFileRecordSize; whole != bytes.size()) {
    std::error_code ec;
    std::filesystem::resize_file(FindExisting(name).value_or(name), whole, ec);
    if (ec) result.error = ec.value();
  }
  return result;
}

int AppendStationFile(const std::string& name, std::string_view records) {
  const std::string path = FindExisting(name).value_or(name);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return errno;
  int err = 0;
  if (std::fwrite(records.data(), 1, records.size(), f) != records.size()) err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace zelmor
