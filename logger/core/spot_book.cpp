/*
 * Keeps the band map's spots keyed by call, band and mode. AddSpot inserts or overwrites a spot
 * and evicts the oldest past capacity, AgeSpots drops those past their lifetime, and SpotsOn lists
 * one band and mode in order. Every change bumps `changes`.
 */
#include "logger/core/spot_book.h"

#include <algorithm>

#include "logger/core/contest_rules.h"

namespace zelmor {

bool AddSpot(SpotBook& book, const SpotLine& line, std::int64_t nowMicros) {
  if (!HasPolishPrefix(line.call)) return false;
  // operator[] finds or inserts, and the whole Spot is replaced, so both frequency and time are
  // refreshed.
  Spot& spot = book.spots[{line.call, line.band, line.mode}];
  spot = Spot{line.tenthsKhz, line.band, line.mode, line.call, nowMicros};
  while (book.spots.size() > book.capacity) {
    const auto oldest = std::min_element(book.spots.begin(), book.spots.end(), [](const auto& a, const auto& b) {
      return a.second.heardMicros < b.second.heardMicros;
    });
    book.spots.erase(oldest);
  }
  ++book.changes;
  return true;
}

bool AgeSpots(SpotBook& book, std::int64_t nowMicros) {
  const std::size_t before = book.spots.size();
  // Only spots strictly older than the lifetime go: one exactly 15 minutes old stays.
  std::erase_if(book.spots, [&](const auto& entry) { return nowMicros - entry.second.heardMicros > book.lifetimeMicros; });
  if (book.spots.size() == before) return false;
  ++book.changes;
  return true;
}

std::vector<const Spot*> SpotsOn(const SpotBook& book, int band, int mode) {
  std::vector<const Spot*> out;
  for (const auto& [key, spot] : book.spots)
    if (spot.band == band && spot.mode == mode) out.push_back(&spot);
  std::sort(out.begin(), out.end(), [](const Spot* a, const Spot* b) {
    return a->tenthsKhz != b->tenthsKhz ? a->tenthsKhz < b->tenthsKhz : a->call < b->call;
  });
  return out;
}

}  // namespace zelmor
