#pragma once
// The spots the band map shows: Polish stations only (no other call scores),
// one spot per call, band and mode (a new spot moves it and makes it fresh
// again), each dropped once older than its lifetime. However much a node
// sends, the book holds at most `capacity` spots: the oldest go first.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "logger/core/spot_line.h"

namespace zelmor {

struct Spot {
  int tenthsKhz = 0;
  int band = 0;
  int mode = 0;
  std::string call;
  std::int64_t heardMicros = 0;  // monotonic, when last spotted
};

constexpr std::int64_t kMinuteMicros = 60'000'000;

struct SpotBook {
  std::map<std::tuple<std::string, int, int>, Spot> spots;  // by call, band, mode
  std::int64_t lifetimeMicros = 15 * kMinuteMicros;
  std::size_t capacity = 4000;
  std::uint64_t changes = 0;  // grows with every change, for the map's redraw
};

// Takes a spot in at `nowMicros`; false when it is not kept (not Polish).
bool AddSpot(SpotBook& book, const SpotLine& line, std::int64_t nowMicros);
// Drops the spots older than their lifetime; true when any went.
bool AgeSpots(SpotBook& book, std::int64_t nowMicros);
// The spots of a band and mode in frequency order (then call).
std::vector<const Spot*> SpotsOn(const SpotBook& book, int band, int mode);

}  // namespace zelmor
