#pragma once
// Reading a .LOG file as it stands: its complete 54-byte records in file
// order. The logger's loader and the label printer both read logs through it.
#include <cstdint>
#include <string>
#include <vector>

#include "logger/core/qso_record.h"

namespace zelmor {

struct LogRecords {
  int error = 0;               // errno of a failed open or read
  QsoRecords records;
  std::int64_t tornBytes = 0;  // bytes of an incomplete last record (a crash mid-write)
};

struct LogReadStatus {
  int error = 0;               // errno of a failed open or read
  std::int64_t tornBytes = 0;  // bytes of an incomplete last record
};

// Appends every complete record to `records`, read in large blocks however
// many there are, after making room for them and `spare` more; a torn last record
// is left out and only counted. After a failed read, only the records that
// arrived whole are appended.
LogReadStatus AppendLogRecords(const std::string& logName, QsoRecords& records, std::size_t spare = 0);

// Every complete record, as AppendLogRecords reads them.
LogRecords ReadLogRecords(const std::string& logName);

}  // namespace zelmor
