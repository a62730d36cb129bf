#include "logger/core/contest_rules.h"

#include <algorithm>

#include "logger/core/call_key.h"

namespace zelmor {

bool IsProvince(std::string_view text) {
  const std::string_view head = text.substr(0, 2);
  return std::any_of(ProvinceTable.begin(), ProvinceTable.end(),
                     [&](const Province& p) { return p.Code == head; });
}

bool HasPolishPrefix(std::string_view call) {
  const std::string_view head = call.substr(0, 2);
  return std::find(PolishPrefixes.begin(), PolishPrefixes.end(), head) != PolishPrefixes.end();
}

std::size_t StripPortableParts(char* chars, std::size_t size) {
  // Positions are scanned from the last to the first; a deletion shortens
  // the text, so later (higher) positions are already settled.
  for (std::size_t pos = size; pos >= 1; --pos) {
    if (pos > size || chars[pos - 1] != '/') continue;
    if (pos >= 5 && pos <= 14) {
      size = pos - 1;  // "/P", "/MM" and the like: the slash and the rest
    } else if (pos >= 2 && pos <= 4) {
      std::copy(chars + pos, chars + size, chars + pos - 1);  // "SP/LA1ABC": only the slash
      --size;
    }
  }
  return std::min<std::size_t>(size, 14);
}

std::string DupeKey(std::string_view call) {
  std::string key(call);
  key.resize(StripPortableParts(key.data(), key.size()));
  return key;
}

void WorkedProvinces::Clear() {
  for (auto& band : slots) band.fill("");
  WorkedCount.fill(0);
}

bool IsDuplicateOfEarlier(const QsoTable& table, int n) {
  const auto slot = [&table](int i) -> const QsoRecord& { return table.slots[static_cast<std::size_t>(i)]; };
  const QsoRecord& record = slot(n);
  if (BandIndexOf(record.Band.View()) == 0 || ModeIndexOf(record.Mode.View()) == 0) return false;
  const CallKey key = DupeKeyOf(record.Call);
  for (int i = 1; i < n; ++i) {
    const QsoRecord& r = slot(i);
    if (r.Band.View() == record.Band.View() && r.Mode.View() == record.Mode.View() && HasDupeKey(r.Call, key.View()))
      return true;
  }
  return false;
}

bool RegisterMultiplier(QsoTable& table, WorkedProvinces& worked, int n, bool registerIt) {
  QsoRecord& record = table.Slot(n);
  const int band = BandIndexOf(record.Band.View());
  // A band no table entry knows cannot count, and a duplicate counts nothing.
  if (band == 0 || record.Points == 0) {
    record.MultMark.Clear();
    return false;
  }
  auto& slots = worked.slots[static_cast<std::size_t>(band)];
  const std::string_view province = record.Province.View();
  bool isNew = true;
  std::size_t j = 0;
  for (; j < slots.size(); ++j) {
    if (slots[j] == province) isNew = false;
    if (slots[j].empty()) break;  // the empty slot was compared too
  }
  if (registerIt && isNew && j < slots.size()) {
    ++worked.WorkedCount[static_cast<std::size_t>(band)];
    slots[j] = province;
  } else if (!(registerIt && isNew)) {
    record.MultMark.Clear();
  }
  return isNew;
}

}  // namespace zelmor
