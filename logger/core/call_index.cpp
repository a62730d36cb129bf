#include "logger/core/call_index.h"

#include <algorithm>
#include <array>
#include <string>

namespace zelmor {
namespace {

// Calls are letters, digits and '/'; anything else shares one symbol.
constexpr int kSymbols = 38, kOtherSymbol = kSymbols - 1;
constexpr std::size_t kPairCount = kSymbols * kSymbols;
constexpr std::size_t kFirstTableSize = 1024;

// The hash table is kept at most three quarters full: a miss then walks a
// few neighbouring slots of one cache line or two, and the table of a big
// log is half the memory it would be at half full - memory that start-up
// has to clear and fault in.
bool Fits(std::size_t keys, std::size_t slots) { return keys * 4 <= slots * 3; }

int Symbol(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return 26 + (c - '0');
  if (c == '/') return 36;
  return kOtherSymbol;
}

std::size_t PairOf(std::string_view text, std::size_t i) {
  return static_cast<std::size_t>(Symbol(text[i]) * kSymbols + Symbol(text[i + 1]));
}

// FNV-1a over the text without the character at `skip` (npos: whole text);
// never 0, which marks an empty slot.
std::uint32_t KeyHash(std::string_view text, std::size_t skip) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == skip) continue;
    h ^= static_cast<unsigned char>(text[i]);
    h *= 16777619u;
  }
  // The length of the key takes part, so "AB" less one never meets "A".
  h ^= static_cast<std::uint32_t>(text.size() - (skip == std::string_view::npos ? 0 : 1)) * 0x9E3779B9u;
  return h == 0 ? 1 : h;
}

}  // namespace

CallIndex::CallIndex() : pairs_(kPairCount) {}

void CallIndex::Clear() {
  for (auto& list : pairs_) list.clear();
  slots_.clear();
  used_ = 0;
}

void CallIndex::Add(std::uint32_t id, std::string_view call) {
  AddPairs(id, call);
  Insert(KeyHash(call, std::string_view::npos), id);
  for (std::size_t i = 0; i < call.size(); ++i) Insert(KeyHash(call, i), id);
}

void CallIndex::AddMany(std::uint32_t firstId, const std::vector<std::string_view>& calls) {
  std::vector<Slot> keys;
  std::size_t characters = 0;
  std::vector<std::uint32_t> pairCounts(kPairCount, 0);
  for (const std::string_view call : calls) {
    characters += call.size() + 1;
    for (std::size_t i = 0; i + 1 < call.size(); ++i) ++pairCounts[PairOf(call, i)];
  }
  for (std::size_t p = 0; p < kPairCount; ++p) pairs_[p].reserve(pairs_[p].size() + pairCounts[p]);
  keys.reserve(characters);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string_view call = calls[i];
    if (call.empty()) continue;
    const auto id = static_cast<std::uint32_t>(firstId + i);
    AddPairs(id, call);
    keys.push_back({KeyHash(call, std::string_view::npos), id});
    for (std::size_t k = 0; k < call.size(); ++k) keys.push_back({KeyHash(call, k), id});
  }
  if (keys.empty()) return;
  GrowTo(used_ + keys.size());
  // Sorted by home slot (a radix sort on the slot bits, eight at a time),
  // the keys go into the table front to back.
  const std::size_t mask = slots_.size() - 1;
  std::vector<Slot> sorted(keys.size());
  for (std::size_t shift = 0; (mask >> shift) != 0; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (const Slot& k : keys) ++start[((k.hash & mask) >> shift & 0xFF) + 1];
    for (std::size_t b = 0; b < 256; ++b) start[b + 1] += start[b];
    for (const Slot& k : keys) sorted[start[(k.hash & mask) >> shift & 0xFF]++] = k;
    keys.swap(sorted);
  }
  for (const Slot& k : keys) Insert(k.hash, k.id);
}

void CallIndex::AddPairs(std::uint32_t id, std::string_view call) {
  for (std::size_t i = 0; i + 1 < call.size(); ++i) {
    std::vector<std::uint32_t>& list = pairs_[PairOf(call, i)];
    if (list.empty() || list.back() < id) {
      list.push_back(id);
    } else {
      const auto at = std::lower_bound(list.begin(), list.end(), id);
      if (at == list.end() || *at != id) list.insert(at, id);
    }
  }
}

void CallIndex::Remove(std::uint32_t id, std::string_view call) {
  for (std::size_t i = 0; i + 1 < call.size(); ++i) {
    std::vector<std::uint32_t>& list = pairs_[PairOf(call, i)];
    const auto at = std::lower_bound(list.begin(), list.end(), id);
    if (at != list.end() && *at == id) list.erase(at);
  }
}

bool CallIndex::PairIsExact(std::string_view text) {
  return text.size() == 2 && Symbol(text[0]) != kOtherSymbol && Symbol(text[1]) != kOtherSymbol;
}

const std::vector<std::uint32_t>& CallIndex::PairCandidates(std::string_view text) const {
  const std::vector<std::uint32_t>* rarest = &pairs_[PairOf(text, 0)];
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const std::vector<std::uint32_t>& list = pairs_[PairOf(text, i)];
    if (list.size() < rarest->size()) rarest = &list;
  }
  return *rarest;
}

void CallIndex::ExactCandidates(std::string_view call, std::vector<std::uint32_t>& out) const {
  if (!slots_.empty()) Lookup(KeyHash(call, std::string_view::npos), out);
}

void CallIndex::NearCandidates(std::string_view text, std::vector<std::uint32_t>& out) const {
  if (slots_.empty()) return;
  // The text itself meets calls equal to it and calls one character longer;
  // its deletions meet calls one shorter and, under the same deletion,
  // calls with one character substituted.
  Lookup(KeyHash(text, std::string_view::npos), out);
  for (std::size_t i = 0; i < text.size(); ++i) Lookup(KeyHash(text, i), out);
}

void CallIndex::GrowTo(std::size_t keys) {
  if (Fits(keys, slots_.size())) return;
  std::size_t size = std::max(kFirstTableSize, slots_.size());
  while (!Fits(keys, size)) size *= 2;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  used_ = 0;
  for (const Slot& s : old)
    if (s.hash != 0) Insert(s.hash, s.id);
}

void CallIndex::Insert(std::uint32_t hash, std::uint32_t id) {
  if (!Fits(used_ + 1, slots_.size())) GrowTo(std::max(used_ + 1, slots_.size()));
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].hash != 0) {
    if (slots_[at].hash == hash && slots_[at].id == id) return;  // a call with a doubled letter
    at = (at + 1) & mask;
  }
  slots_[at] = {hash, id};
  ++used_;
}

void CallIndex::Lookup(std::uint32_t hash, std::vector<std::uint32_t>& out) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask; slots_[at].hash != 0; at = (at + 1) & mask)
    if (slots_[at].hash == hash) out.push_back(slots_[at].id);
}

bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  if (a.size() == b.size()) return i < a.size() && a.substr(i + 1) == b.substr(i + 1);
  return a.substr(i + 1) == b.substr(i);
}

}  // namespace zelmor
