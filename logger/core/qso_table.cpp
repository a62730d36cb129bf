/*
 * Sizes and fills the QSO table. Start-up turns the largest free memory block into a capacity and
 * reserves room for at least kStableSlots slots plus the unused slot 0. Slot then grows the vector
 * with FreshSlot records up to any number asked for, so every slot from 1 to n exists with its Nr
 * already set.
 */
#include "logger/core/qso_table.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace zelmor {

int ComputeQsoCapacity(std::int64_t largestFreeBlock) {
  // A block of 900,000 bytes gives 10,000, clamped to 3000; a negative block gives 0.
  return static_cast<int>(std::clamp<std::int64_t>(largestFreeBlock / 90, 0, kQsoCapacityCap));
}

std::string RightAligned(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

PString<4> SlotNumber(int n) {
  char digits[12];
  char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const std::size_t count = static_cast<std::size_t>(digitsEnd - digits);
  // n = 7 gives count 1 and pad 3, so "   7"; n = 12345 gives pad 0 and all five digits handed to
  // Assign.
  const std::size_t pad = count < 4 ? 4 - count : 0;
  char text[16] = {' ', ' ', ' ', ' '};
  std::copy(digits, digitsEnd, text + pad);
  PString<4> nr;
  nr.Assign(std::string_view(text, pad + count));
  return nr;
}

QsoRecord FreshSlot(int n) {
  QsoRecord r;
  r.Nr = SlotNumber(n);
  return r;
}

QsoRecord& QsoTable::Slot(int n) {
  // Slot 0 is made first so that slots[n] is QSO n.
  if (slots.empty()) slots.emplace_back();  // the unused slot 0
  while (Allocated() < n) slots.push_back(FreshSlot(Allocated() + 1));
  return slots[static_cast<std::size_t>(n)];
}

void AllocateQsoTable(QsoTable& table, std::int64_t largestFreeBlock) {
  table.QsoCapacity = ComputeQsoCapacity(largestFreeBlock);
  table.slots.clear();
  // With this reserve, growing the table by push_back stays within the buffer and moves no slot.
  table.slots.reserve(static_cast<std::size_t>(std::max(table.QsoCapacity, kStableSlots)) + 1);
  // Fills slots 1..QsoCapacity; a capacity of 0 leaves only slot 0.
  table.Slot(table.QsoCapacity);
}

}  // namespace zelmor
