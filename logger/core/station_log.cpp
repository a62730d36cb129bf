#include "logger/core/station_log.h"

#include "logger/core/call_key.h"
#include "logger/core/contest_rules.h"

namespace zelmor {
namespace {

// Adds (sign +1) or takes away (-1) one QSO of another position.
void Count(StationTotals& t, const QsoRecord& r, int sign) {
  t.qsos += sign;
  const int band = BandIndexOf(r.Band.View());
  const int mode = ModeIndexOf(r.Mode.View());
  if (mode) t.QsoPerMode[static_cast<std::size_t>(mode)] += sign;
  if (!band) return;  // a band no table knows counts in no total
  const auto b = static_cast<std::size_t>(band);
  t.QsoPerBand[b] += sign;
  t.PointsPerBand[b] += sign * r.Points;
  if (r.Points == 0 || r.Province.Empty()) return;
  const auto key = std::make_pair(band, r.Province.Str());
  if ((t.provinces[key] += sign) <= 0) t.provinces.erase(key);
}

}  // namespace

MergeResult MergeStationQso(StationLog& log, const StationQso& qso) {
  // One look-up for the version bound and the merge: the log grows by
  // every QSO of the station.
  const std::pair<std::string, std::uint32_t> key{qso.station, qso.nr};
  auto it = log.qsos.lower_bound(key);
  const bool known = it != log.qsos.end() && it->first == key;
  const std::uint32_t heldVersion = known ? it->second.version : 0;
  if (qso.version > heldVersion && qso.version - heldVersion > kMaxVersionStep) {
    ++log.refused;
    return MergeResult::kRefused;
  }
  const bool other = qso.station != log.own;
  if (!known) {
    it = log.qsos.emplace_hint(it, key, StationEntry{qso.version, qso.record});
    if (other) {
      Count(log.others, qso.record, +1);
      log.othersInOrder.emplace_back(&it->first.first, &it->second.record);
    }
    return MergeResult::kNew;
  }
  StationEntry& held = it->second;
  if (qso.version <= held.version) return MergeResult::kKept;
  if (other) Count(log.others, held.record, -1);
  held = StationEntry{qso.version, qso.record};
  if (other) Count(log.others, held.record, +1);
  return MergeResult::kReplaced;
}

MergeResult MergeMessage(StationLog& log, std::string_view bytes) {
  const std::optional<StationQso> qso = DecodeStationQso(bytes);
  if (!qso) {
    ++log.damaged;
    return MergeResult::kRefused;
  }
  return MergeStationQso(log, *qso);
}

std::uint32_t KnownVersion(const StationLog& log, const std::string& station, std::uint32_t nr) {
  const auto it = log.qsos.find({station, nr});
  return it == log.qsos.end() ? 0 : it->second.version;
}

bool OthersWorked(const StationLog& log, int band, std::string_view province) {
  return log.others.provinces.count({band, std::string(province)}) != 0;
}

int StationMultipliers(const StationLog& log, int band, const std::array<std::string, 16>& own) {
  int count = 0;
  for (const std::string& p : own)
    if (!p.empty() && !OthersWorked(log, band, p)) ++count;
  for (auto it = log.others.provinces.lower_bound({band, ""}); it != log.others.provinces.end() && it->first.first == band;
       ++it)
    ++count;
  return count;
}

std::optional<OthersDuplicate> FindOthersDuplicate(const StationLog& log, const QsoRecord& record,
                                                   const std::string& earlierThan) {
  if (log.others.qsos == 0) return std::nullopt;
  const CallKey key = DupeKeyOf(record.Call);
  std::optional<OthersDuplicate> found;
  ForEachOtherQso(log, [&](const std::string& station, const QsoRecord& r) {
    if (r.Band.View() != record.Band.View() || r.Mode.View() != record.Mode.View()) return;
    if (!HasDupeKey(r.Call, key.View())) return;
    if (!earlierThan.empty() && !(QsoTimeKey(r) < earlierThan)) return;
    if (!found || QsoTimeKey(found->record) < QsoTimeKey(r)) found = OthersDuplicate{station, r};
  });
  return found;
}

}  // namespace zelmor
