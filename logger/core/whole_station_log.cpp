#include "logger/core/whole_station_log.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace zelmor {

std::vector<StationRecord> WholeStationLog(const QsoTable& table, const StationLog& log) {
  std::vector<StationRecord> out;
  const int own = table.NextRecord - 1;
  out.reserve(static_cast<std::size_t>(own) + log.qsos.size());
  // Alone, the log is this position's own, as it always was.
  if (log.own.empty() || log.others.qsos == 0) {
    for (int k = 1; k <= own; ++k) out.push_back({&table.slots[static_cast<std::size_t>(k)], 0, {}});
    return out;
  }
  std::set<std::string> names{log.own};
  for (const auto& [key, entry] : log.qsos) names.insert(key.first);
  const auto transmitterOf = [&names](const std::string& name) {
    return static_cast<int>(std::distance(names.begin(), names.find(name)));
  };
  struct Sorted {
    std::string time, station;
    std::uint32_t nr;
    StationRecord r;
  };
  std::vector<Sorted> all;
  all.reserve(out.capacity());
  for (int k = 1; k <= own; ++k) {
    const QsoRecord& r = table.slots[static_cast<std::size_t>(k)];
    all.push_back({QsoTimeKey(r), log.own, static_cast<std::uint32_t>(k), {&r, transmitterOf(log.own), log.own}});
  }
  for (const auto& [key, entry] : log.qsos)
    if (key.first != log.own)
      all.push_back(
          {QsoTimeKey(entry.record), key.first, key.second, {&entry.record, transmitterOf(key.first), key.first}});
  std::stable_sort(all.begin(), all.end(), [](const Sorted& a, const Sorted& b) {
    return std::tie(a.time, a.station, a.nr) < std::tie(b.time, b.station, b.nr);
  });
  for (const Sorted& s : all) out.push_back(s.r);
  return out;
}

}  // namespace zelmor
