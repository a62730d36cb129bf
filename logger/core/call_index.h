#pragma once
// An index over a set of calls for the partial list, built once and kept
// in step as calls come and go, so that a keystroke looks at the few calls
// that can match instead of every call it knows:
//  - for each pair of adjacent characters, the ids of the calls holding it,
//    ascending: a typed text is in a call only if all its pairs are, so the
//    list of the text's rarest pair holds every call containing the text
//    (and for a two-character text it is exactly those calls);
//  - every call filed under itself and under each one-character deletion
//    of it, in a hash table: a call one substitution, insertion or deletion
//    away from a typed text shares one of those keys with the text or with
//    one of the text's own deletions, so a handful of look-ups finds it.
// Both answers are candidates for the caller to check against the call as
// it is now.
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelmor {

class CallIndex {
 public:
  CallIndex();

  // Files `call` under `id`. An id can be filed once per call; ids filed in
  // ascending order cost least.
  void Add(std::uint32_t id, std::string_view call);
  // Files calls[i] under firstId + i, all at once: the table is filled in
  // the order of its slots rather than at random, which spares a cache miss
  // per key when a whole log or file is filed at start-up.
  void AddMany(std::uint32_t firstId, const std::vector<std::string_view>& calls);
  // Takes `id` out of the pair lists of `call`, the call it was filed with.
  // Its deletion keys stay behind: the caller's check against the call the
  // id holds now tells them apart.
  void Remove(std::uint32_t id, std::string_view call);
  // Everything gone.
  void Clear();

  // The ids, ascending and each once, of the calls holding the rarest pair
  // of `text` (at least two characters).
  const std::vector<std::uint32_t>& PairCandidates(std::string_view text) const;
  // True when the pair list of a two-character `text` holds exactly the
  // calls containing it (its characters are ones a call is made of).
  static bool PairIsExact(std::string_view text);
  // Appends the ids of calls that may be equal to `call` (one hash probe).
  void ExactCandidates(std::string_view call, std::vector<std::uint32_t>& out) const;
  // Appends the ids of calls that may be equal to `text` or one edit away
  // from it (an id may come more than once).
  void NearCandidates(std::string_view text, std::vector<std::uint32_t>& out) const;

 private:
  struct Slot {
    std::uint32_t hash = 0;  // 0: empty
    std::uint32_t id = 0;
  };
  void AddPairs(std::uint32_t id, std::string_view call);
  void Insert(std::uint32_t hash, std::uint32_t id);
  void GrowTo(std::size_t keys);
  void Lookup(std::uint32_t hash, std::vector<std::uint32_t>& out) const;

  std::vector<std::vector<std::uint32_t>> pairs_;
  std::vector<Slot> slots_;  // open addressing, at most three quarters full
  std::size_t used_ = 0;
};

// True when `a` becomes `b` by exactly one substituted, inserted or deleted
// character.
bool OneEditApart(std::string_view a, std::string_view b);

}  // namespace zelmor
