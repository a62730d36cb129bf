#include "logger/core/log_records.h"

#include <algorithm>

#include "lib/console/files.h"
#include "lib/console/memory.h"

namespace zelmor {
namespace {

constexpr std::int64_t kBlockRecords = 4096;  // 216 KiB

}  // namespace

LogReadStatus AppendLogRecords(const std::string& logName, QsoRecords& records, std::size_t spare) {
  LogReadStatus status;
  RecordFile file(kQsoRecordSize);
  if ((status.error = file.OpenRead(logName)) != 0) return status;
  const std::int64_t count = file.RecordCount();
  status.tornBytes = file.TrailingBytes();
  const std::size_t first = records.size();
  records.reserve(first + static_cast<std::size_t>(count) + spare);
  MapForWriting(records.data() + first, static_cast<std::size_t>(count) * kQsoRecordSize);
  // Large blocks, each copied on while it is still in the processor's
  // cache: the records are written once, not zeroed first and then read over.
  std::vector<QsoRecord> block(static_cast<std::size_t>(std::min(count, kBlockRecords)));
  for (std::int64_t at = 0; at < count;) {
    std::int64_t done = 0;
    status.error = file.ReadMany(at, std::min(count - at, kBlockRecords), block.data(), done);
    records.insert(records.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(done));
    if (status.error != 0) break;
    at += done;
  }
  return status;
}

LogRecords ReadLogRecords(const std::string& logName) {
  LogRecords result;
  const LogReadStatus status = AppendLogRecords(logName, result.records);
  result.error = status.error;
  result.tornBytes = status.tornBytes;
  return result;
}

}  // namespace zelmor
