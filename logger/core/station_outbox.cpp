#include "logger/core/station_outbox.h"

#include <algorithm>

namespace zelmor {

const StationQso& QueueOwnQso(StationOutbox& box, const StationLog& log, std::uint32_t nr, const QsoRecord& record) {
  std::uint32_t& issued = box.issued[nr];
  issued = std::max(issued, KnownVersion(log, log.own, nr)) + 1;
  StationQso& queued = box.pending[nr];
  queued = StationQso{log.own, nr, issued, record};
  return queued;
}

void AcknowledgeQso(StationOutbox& box, std::uint32_t nr, std::uint32_t version) {
  const auto it = box.pending.find(nr);
  if (it == box.pending.end() || it->second.version != version) return;
  box.shared[nr] = std::move(it->second);
  box.pending.erase(it);
}

int QueueSharedAgain(StationOutbox& box) {
  int queued = 0;
  for (const auto& [nr, qso] : box.shared)
    if (box.pending.try_emplace(nr, qso).second) ++queued;
  return queued;
}

std::vector<StationQso> PendingQsos(const StationOutbox& box) {
  std::vector<StationQso> out;
  out.reserve(box.pending.size());
  for (const auto& [nr, qso] : box.pending) out.push_back(qso);
  return out;
}

int QueueUnsharedQsos(StationOutbox& box, const StationLog& log, QsoTable& table) {
  int queued = 0;
  for (int n = 1; n < table.NextRecord; ++n) {
    const auto nr = static_cast<std::uint32_t>(n);
    const auto it = log.qsos.find({log.own, nr});
    if (it != log.qsos.end() && SameQso(it->second.record, table.Slot(n))) {
      box.shared[nr] = StationQso{log.own, nr, it->second.version, it->second.record};
      continue;
    }
    QueueOwnQso(box, log, nr, table.Slot(n));
    ++queued;
  }
  return queued;
}

}  // namespace zelmor
