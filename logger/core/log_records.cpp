#include "logger/core/log_records.h"

#include "lib/console/files.h"

namespace zelmor {

LogRecords ReadLogRecords(const std::string& logName) {
  LogRecords result;
  RecordFile file(kQsoRecordSize);
  if ((result.error = file.OpenRead(logName)) != 0) return result;
  const std::int64_t count = file.RecordCount();
  result.tornBytes = file.TrailingBytes();
  result.records.resize(static_cast<std::size_t>(count));
  // One read for the whole log, not one per record.
  std::int64_t done = 0;
  result.error = file.ReadMany(0, count, result.records.data(), done);
  result.records.resize(static_cast<std::size_t>(done));
  return result;
}

}  // namespace zelmor
