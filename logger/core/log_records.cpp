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
  for (std::int64_t i = 0; i < count; ++i) {
    if ((result.error = file.Read(i, &result.records[static_cast<std::size_t>(i)])) != 0) {
      result.records.resize(static_cast<std::size_t>(i));
      return result;
    }
  }
  return result;
}

}  // namespace zelmor
