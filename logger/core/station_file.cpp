#include "logger/core/station_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "lib/console/files.h"

namespace zelmor {
namespace {

constexpr std::string_view kStreamMark = "ZLS1";

void PutU64(std::string& out, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint64_t GetU64(std::string_view in, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
  return v;
}

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// A mark: "ZLS1", when the shared log was made and the sequence number to
// go on after, the rest zero. Anything else with sequence number 0 is damage.
bool ReadStreamMark(std::string_view body, std::int64_t& created, std::uint64_t& after) {
  if (body.substr(0, kStreamMark.size()) != kStreamMark || !AllZero(body.substr(20))) return false;
  created = static_cast<std::int64_t>(GetU64(body, 4));
  after = GetU64(body, 12);
  return true;
}

}  // namespace

std::string StationFileName(const std::string& contestName) { return contestName + ".NET"; }

std::string StationFileRecord(std::uint64_t sequence, std::string_view message) {
  std::string out(kStationFileRecordSize, '\0');
  PutU64(out, 0, sequence);
  if (message.size() == kStationQsoSize) out.replace(8, kStationQsoSize, message);
  return out;
}

std::string StreamMarkRecord(std::int64_t created, std::uint64_t after) {
  std::string out(kStationFileRecordSize, '\0');
  out.replace(8, kStreamMark.size(), kStreamMark);
  PutU64(out, 12, static_cast<std::uint64_t>(created));
  PutU64(out, 20, after);
  return out;
}

StationFileLoad LoadStationFile(const std::string& name, StationLog& log) {
  StationFileLoad result;
  if (!FileExists(name)) {
    // Something else by the name (a directory) can neither be read nor
    // appended to: the caller says so.
    if (IsDirectory(name)) result.error = EISDIR;
    return result;
  }
  std::string bytes;
  if ((result.error = ReadFileBytes(name, bytes)) != 0) return result;
  const std::string path = FindExisting(name).value_or(name);
  std::string kept;  // the records worth keeping, should the file be written again
  kept.reserve(bytes.size());
  for (std::size_t at = 0; at + kStationFileRecordSize <= bytes.size(); at += kStationFileRecordSize) {
    const std::string_view record = std::string_view(bytes).substr(at, kStationFileRecordSize);
    const std::uint64_t sequence = GetU64(record, 0);
    const std::string_view body = record.substr(8);
    ++result.records;
    bool good = true;
    if (sequence == 0) {
      good = ReadStreamMark(body, log.streamCreated, log.lastSequence);
    } else if (AllZero(body)) {
      log.lastSequence = std::max(log.lastSequence, sequence);
    } else if (MergeMessage(log, body) == MergeResult::kRefused) {
      good = false;
    } else {
      log.lastSequence = std::max(log.lastSequence, sequence);
    }
    if (good)
      kept.append(record);
    else
      ++result.damaged;
  }
  if (result.damaged > 0) {
    // What the damage cost is fetched again: from the start, as nothing
    // says which messages it was.
    log.lastSequence = 0;
    kept += StreamMarkRecord(log.streamCreated, 0);
    if (int err = WriteFileAtomic(path, kept)) result.error = err;
    return result;
  }
  // A torn last record is cut off, or every record appended after it would
  // be read out of step.
  if (const std::size_t whole = bytes.size() - bytes.size() % kStationFileRecordSize; whole != bytes.size()) {
    std::error_code ec;
    std::filesystem::resize_file(path, whole, ec);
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
