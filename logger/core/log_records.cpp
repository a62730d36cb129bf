#include "logger/core/log_records.h"

#include "lib/console/files.h"
#include "lib/console/memory.h"

namespace zelmor {

LogReadStatus AppendLogRecords(const std::string& logName, std::vector<QsoRecord>& records, std::size_t spare) {
  LogReadStatus status;
  RecordFile file(kQsoRecordSize);
  if ((status.error = file.OpenRead(logName)) != 0) return status;
  const std::int64_t count = file.RecordCount();
  status.tornBytes = file.TrailingBytes();
  const std::size_t first = records.size();
  records.reserve(first + static_cast<std::size_t>(count) + spare);
  MapForWriting(records.data() + first, static_cast<std::size_t>(count) * kQsoRecordSize);
  records.resize(first + static_cast<std::size_t>(count));
  // One read for the whole log, not one per record.
  std::int64_t done = 0;
  status.error = file.ReadMany(0, count, records.data() + first, done);
  records.resize(first + static_cast<std::size_t>(done));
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
