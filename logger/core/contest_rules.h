#pragma once
// The contest's rules that need no screen: provinces, Polish prefixes, the
// duplicate key and the per-band register of worked provinces (multipliers).
#include <array>
#include <string>
#include <string_view>

#include "logger/core/bands.h"
#include "logger/core/qso_table.h"

namespace zelmor {

struct Province {
  std::string_view Code;
  std::string_view Name;
};

constexpr std::array<Province, 16> ProvinceTable = {{
    {"B", "LUBUSKIE"},     {"C", "LODZKIE"},    {"D", "DOLNOSLASKIE"},       {"F", "POMORSKIE"},
    {"G", "SLASKIE"},      {"J", "WARMINSKO-MAZURSKIE"}, {"K", "PODKARPACKIE"}, {"L", "LUBELSKIE"},
    {"M", "MALOPOLSKIE"},  {"O", "PODLASKIE"},  {"P", "KUJAWSKO-POMORSKIE"}, {"R", "MAZOWIECKIE"},
    {"S", "SWIETOKRZYSKIE"}, {"U", "OPOLSKIE"}, {"W", "WIELKOPOLSKIE"},      {"Z", "ZACHODNIO-POMORSKIE"},
}};

constexpr std::array<std::string_view, 7> PolishPrefixes = {"SP", "SQ", "SN", "SO", "3Z", "SR", "HF"};

// The first (up to two) characters equal one of the 16 codes.
bool IsProvince(std::string_view text);
bool HasPolishPrefix(std::string_view call);
// The call without its portable parts, for duplicate comparison.
std::string DupeKey(std::string_view call);
// The same rule in place on a character buffer: returns the key's length.
std::size_t StripPortableParts(char* chars, std::size_t size);

// Per band, up to 16 provinces worked, filled from the first slot without gaps.
struct WorkedProvinces {
  std::array<std::array<std::string, 16>, kBandCount + 1> slots;
  std::array<int, kBandCount + 1> WorkedCount{};
  void Clear();
};

// Points of a valid QSO; a duplicate scores none, and its stored zero is what
// marks it a duplicate in the log.
constexpr int kQsoPoints = 3;

// Whether record n repeats the call (by its duplicate key), band and mode of
// an earlier record: only the records before it decide, so an edited QSO is
// judged on its own, whatever the entry line was doing.
bool IsDuplicateOfEarlier(const QsoTable& table, int n);

// Whether record n is the first QSO with its province on its band; when
// `registerIt`, a new province is entered. A duplicate (a record without
// points) is never new. A record that is not new loses its MultMark.
bool RegisterMultiplier(QsoTable& table, WorkedProvinces& worked, int n, bool registerIt);

}  // namespace zelmor
