#pragma once
// Two call databases of 20,000 lines each, as a contest station gets them:
// calls repeated within each file (learnt once per band), half of the
// calls in both files, now and then a line in lower case. The same bytes
// on every run.
#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor::bench {

constexpr int kPackDbLines = 20'000;

struct PackDbInputs {
  std::string first, second;
};

namespace packdb_inputs {

constexpr std::string_view kProvinces = "BCDFGJKLMOPRSUWZ";

// Distinct Polish calls with their provinces.
inline std::vector<std::string> CallPool(std::mt19937& rng, int count) {
  const std::vector<std::string> prefixes = {"SP", "SQ", "SN", "SO", "3Z", "HF"};
  std::uniform_int_distribution<int> letter(0, 25), digit(0, 9), suffixLen(2, 3), province(0, 15);
  std::vector<std::string> pool;
  for (int i = 0; i < count; ++i) {
    std::string call = prefixes[static_cast<std::size_t>(i) % prefixes.size()] + std::to_string(digit(rng));
    for (int k = suffixLen(rng); k > 0; --k) call += static_cast<char>('A' + letter(rng));
    call += "/" + std::to_string(i);  // keeps the pool distinct
    call.resize(std::min<std::size_t>(call.size(), 14), ' ');
    call.resize(14, ' ');
    pool.push_back(call + kProvinces[static_cast<std::size_t>(province(rng))]);
  }
  return pool;
}

// kPackDbLines lines drawn from pool[from, from + span): about one line in
// four repeats an earlier one; now and then a line is in lower case.
inline std::string DatabaseFile(std::mt19937& rng, const std::vector<std::string>& pool, int from, int span) {
  std::uniform_int_distribution<int> pick(from, from + span - 1), lower(0, 19);
  std::string bytes;
  for (int i = 0; i < kPackDbLines; ++i) {
    std::string line = pool[static_cast<std::size_t>(pick(rng))];
    if (lower(rng) == 0)
      for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bytes += line + "\r\n";
  }
  return bytes;
}

}  // namespace packdb_inputs

inline const PackDbInputs& TestPackDbInputs() {
  static const PackDbInputs inputs = [] {
    std::mt19937 rng(2026);
    const auto pool = packdb_inputs::CallPool(rng, 40'000);
    PackDbInputs in;
    in.first = packdb_inputs::DatabaseFile(rng, pool, 0, 26'000);
    in.second = packdb_inputs::DatabaseFile(rng, pool, 13'000, 26'000);
    return in;
  }();
  return inputs;
}

}  // namespace zelmor::bench
