#include "logger/core/log_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "lib/console/files.h"
#include "logger/core/log_records.h"

namespace zelmor {
namespace {

template <std::size_t N>
void CopyField(PString<N>& to, const PString<N>& from) {
  to = from;
  if (to.length > N) to.length = static_cast<std::uint8_t>(N);  // keep the bytes, cut the length
}

}  // namespace

LogLoadResult LoadLog(QsoTable& table, WorkedProvinces& worked, const std::string& logName) {
  LogLoadResult result;
  LogRecords log = ReadLogRecords(logName);
  result.error = log.error;
  result.tornBytes = log.tornBytes;
  if (result.error != 0) return result;
  GrowQsoTable(table, static_cast<int>(log.records.size()) + 1);
  int k = 0;
  for (std::size_t i = 0; i < log.records.size(); ++i) {
    const QsoRecord& scratch = log.records[i];
    k = static_cast<int>(i) + 1;
    QsoRecord& slot = table.Slot(k);
    CopyField(slot.Date, scratch.Date);
    CopyField(slot.Time, scratch.Time);
    CopyField(slot.Band, scratch.Band);
    CopyField(slot.Call, scratch.Call);
    CopyField(slot.RstSent, scratch.RstSent);
    CopyField(slot.RstRcvd, scratch.RstRcvd);
    CopyField(slot.Province, scratch.Province);
    CopyField(slot.Mode, scratch.Mode);
    CopyField(slot.MultMark, scratch.MultMark);
    slot.Points = scratch.Points;
    // A band or mode text no table knows (a file from elsewhere) is kept as
    // stored but counts in no total.
    const int band = BandIndexOf(slot.Band.View());
    const int mode = ModeIndexOf(slot.Mode.View());
    if (band) table.CurrentBand = band;
    if (mode) {
      table.CurrentMode = mode;
      ++table.QsoPerMode[static_cast<std::size_t>(mode)];
    }
    RegisterMultiplier(table, worked, k, true);
    if (band) {
      ++table.QsoPerBand[static_cast<std::size_t>(band)];
      table.PointsPerBand[static_cast<std::size_t>(band)] += slot.Points;
    }
  }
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
