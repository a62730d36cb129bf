#pragma once
// The records of the running contest, slots 1.., with the table cursors and
// the running totals the score panel shows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "logger/core/bands.h"
#include "logger/core/qso_record.h"

namespace zelmor {

// What start-up computes as the table's capacity: the largest free memory
// block / 90, capped at 3000. The table grows past it when needed, so no QSO
// is ever refused.
constexpr int kQsoCapacityCap = 3000;
// Room kept for the slots from the start, so that growing the table never
// moves them while the keyer's tick reads the entry record in place. Far
// beyond what four-digit QSO numbers reach.
constexpr int kStableSlots = 65536;
int ComputeQsoCapacity(std::int64_t largestFreeBlock);

struct QsoTable {
  QsoRecords slots;  // slots[0] is unused: QSO n lives in slots[n]
  int QsoCapacity = 0;
  int NextRecord = 1;     // number of logged QSOs + 1
  int CurrentRecord = 1;  // the slot on the entry line
  int CurrentBand = 4;    // 20 m
  int CurrentMode = kModeSsb;
  std::array<int, kBandCount + 1> QsoPerBand{};
  std::array<std::int32_t, kBandCount + 1> PointsPerBand{};
  std::array<int, 3> QsoPerMode{};

  // Slot n, allocating (pre-filled) slots up to it when the table is short.
  QsoRecord& Slot(int n);
  int Allocated() const { return slots.empty() ? 0 : static_cast<int>(slots.size()) - 1; }
};

// Right-aligned decimal in `width` characters (longer numbers in full).
std::string RightAligned(long value, int width);
// The Nr of slot n: its number right-aligned in 4 characters (a longer
// number cut to 4, as any text is), made without a heap string: the loader
// writes one for every record of a long log.
PString<4> SlotNumber(int n);
// A slot as start-up leaves it: Nr = its number right-aligned in 4, all else zero.
QsoRecord FreshSlot(int n);
// Computes the capacity and allocates and pre-fills that many slots.
void AllocateQsoTable(QsoTable& table, std::int64_t largestFreeBlock);

}  // namespace zelmor
