#include "logger/core/log_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "lib/console/files.h"
#include "logger/core/log_records.h"

namespace zelmor {
namespace {

// Cuts a field read from the file to its maximum, keeping its bytes.
template <std::size_t N>
void CutToMaximum(PString<N>& field) {
  if (field.length > N) field.length = static_cast<std::uint8_t>(N);
}

}  // namespace

LogLoadResult LoadLog(QsoTable& table, WorkedProvinces& worked, const std::string& logName) {
  LogLoadResult result;
  // The records are read straight into slots 1.. (a long log is copied
  // once), with room for kStableSlots more so that the table does not move
  // while the keyer's tick reads the entry record in place.
  const int allocated = table.Allocated();
  table.slots.resize(1);
  const LogReadStatus read = AppendLogRecords(logName, table.slots, kStableSlots);
  result.error = read.error;
  result.tornBytes = read.tornBytes;
  if (result.error != 0) {
    table.slots.resize(1);
    table.Slot(allocated);
    return result;
  }
  const int k = table.Allocated();
  for (int n = 1; n <= k; ++n) {
    QsoRecord& slot = table.slots[static_cast<std::size_t>(n)];
    slot.Nr = SlotNumber(n);  // the slot's number, not the stored one
    CutToMaximum(slot.Date);
    CutToMaximum(slot.Time);
    CutToMaximum(slot.Band);
    CutToMaximum(slot.Call);
    CutToMaximum(slot.RstSent);
    CutToMaximum(slot.RstRcvd);
    CutToMaximum(slot.Province);
    CutToMaximum(slot.Mode);
    CutToMaximum(slot.MultMark);
    // A band or mode text no table knows (a file from elsewhere) is kept as
    // stored but counts in no total.
    const int band = BandIndexOf(slot.Band.View());
    const int mode = ModeIndexOf(slot.Mode.View());
    if (band) table.CurrentBand = band;
    if (mode) {
      table.CurrentMode = mode;
      ++table.QsoPerMode[static_cast<std::size_t>(mode)];
    }
    RegisterMultiplier(table, worked, n, true);
    if (band) {
      ++table.QsoPerBand[static_cast<std::size_t>(band)];
      table.PointsPerBand[static_cast<std::size_t>(band)] += slot.Points;
    }
  }
  table.Slot(std::max(allocated, k + 1));  // the free slots, as start-up made them
  table.CurrentRecord = k;
  result.records = k;
  table.NextRecord = k + 1;
  QsoRecord& next = table.Slot(table.NextRecord);
  next.RstSent = kDefaultReports[static_cast<std::size_t>(table.CurrentMode)];
  next.RstRcvd = kDefaultReports[static_cast<std::size_t>(table.CurrentMode)];
  return result;
}

int BackupLog(const std::string& logName, const std::string& backupName) {
  if (FileExists(backupName)) return 0;  // the first backup is the one that matters
  std::string bytes;
  if (int err = ReadFileBytes(logName, bytes)) return err;
  return WriteFileAtomic(backupName, bytes);
}

int StoreQsoRecord(QsoTable& table, int n, const std::string& logName) {
  const std::int64_t committed = table.NextRecord - 1;  // records the file must hold already
  struct stat st {};
  const std::string path = ResolveName(logName);
  if (::stat(path.c_str(), &st) != 0 || st.st_size < committed * static_cast<std::int64_t>(kQsoRecordSize))
    return RewriteLog(table, logName, std::max<int>(n, table.NextRecord - 1));
  RecordFile file(kQsoRecordSize);
  if (int err = file.OpenUpdate(logName)) return err;
  if (int err = file.WriteDurable(n - 1, &table.Slot(n))) return err;
  return file.Close();
}

int RewriteLog(QsoTable& table, const std::string& logName, int last) {
  if (last <= 0) last = table.NextRecord - 1;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(last) * kQsoRecordSize);
  for (int n = 1; n <= last; ++n)
    bytes.append(reinterpret_cast<const char*>(&table.Slot(n)), kQsoRecordSize);
  return WriteFileAtomic(logName, bytes);
}

}  // namespace zelmor
