#pragma once
// This position's QSOs waiting for the shared log to acknowledge them. A
// QSO stays queued until the server has taken the version queued last, and
// is sent again after every reconnection; a newer version of a queued QSO
// replaces the older one. The versions handed out never go back, so an edit
// made before the previous one came back from the shared log still wins.
#include <cstdint>
#include <map>
#include <vector>

#include "logger/core/station_log.h"
#include "logger/core/qso_table.h"

namespace zelmor {

struct StationOutbox {
  std::map<std::uint32_t, StationQso> pending;  // by record number
  std::map<std::uint32_t, std::uint32_t> issued;  // highest version handed out, by record number
  // The latest version of each QSO the shared log holds, by record number:
  // sent again when the shared log turns out to be a new one.
  std::map<std::uint32_t, StationQso> shared;
};

// Queues record `nr` of this position under the next version.
const StationQso& QueueOwnQso(StationOutbox& box, const StationLog& log, std::uint32_t nr, const QsoRecord& record);
// The server took this version: it leaves the queue unless a newer one
// replaced it meanwhile.
void AcknowledgeQso(StationOutbox& box, std::uint32_t nr, std::uint32_t version);
std::vector<StationQso> PendingQsos(const StationOutbox& box);
// The shared log lost what it held (a server that lost its store): every
// QSO it had from this position is queued again, unless a newer version
// already waits. Returns how many were queued.
int QueueSharedAgain(StationOutbox& box);

// At start-up: queues every QSO of the table that the shared log lacks or
// holds in another form (logged or edited while this position was cut off
// and then closed); the others are known as shared.
int QueueUnsharedQsos(StationOutbox& box, const StationLog& log, QsoTable& table);

}  // namespace zelmor
