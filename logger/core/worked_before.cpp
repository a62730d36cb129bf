#include "logger/core/worked_before.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "logger/core/bands.h"
#include "logger/core/call_key.h"
#include "logger/core/contest_rules.h"

namespace zelmor {

WorkedBefore FindWorkedBefore(const QsoTable& table, std::string_view call, std::string_view band,
                              std::string_view mode, const StationLog* station) {
  WorkedBefore found;
  found.prefixWarning = table.CurrentRecord >= 1 && !HasPolishPrefix(call);
  // The typed call's key is made once; each record's key is built in place,
  // so the scan over a long log does not allocate.
  const std::string typedKey = DupeKey(call);
  const int end = std::min(table.CurrentRecord, table.Allocated() + 1);  // slots past the table were never logged
  for (int i = 1; i < end; ++i) {
    const QsoRecord& r = table.slots[static_cast<std::size_t>(i)];
    if (!HasDupeKey(r.Call, typedKey)) continue;
    const int recordBand = BandIndexOf(r.Band.View());
    const int recordMode = ModeIndexOf(r.Mode.View());
    if (recordBand == 0 || recordMode == 0) continue;  // a record no cell can show
    const bool duplicate = r.Band.View() == band && r.Mode.View() == mode;
    found.lines.push_back({r, recordBand, recordMode, duplicate, {}});
    found.duplicate = found.duplicate || duplicate;
  }
  if (station == nullptr || station->others.qsos == 0) return found;
  const bool onNew = table.CurrentRecord == table.NextRecord;
  const std::string before = onNew ? std::string() : QsoTimeKey(table.slots[static_cast<std::size_t>(table.CurrentRecord)]);
  ForEachOtherQso(*station, [&](const std::string& position, const QsoRecord& r) {
    if (!HasDupeKey(r.Call, typedKey)) return;
    const int recordBand = BandIndexOf(r.Band.View());
    const int recordMode = ModeIndexOf(r.Mode.View());
    if (recordBand == 0 || recordMode == 0) return;
    if (!before.empty() && !(QsoTimeKey(r) < before)) return;
    const bool duplicate = r.Band.View() == band && r.Mode.View() == mode;
    found.lines.push_back({r, recordBand, recordMode, duplicate, position});
    found.duplicate = found.duplicate || duplicate;
  });
  return found;
}

}  // namespace zelmor
