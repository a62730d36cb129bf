#pragma once
// The duplicate key of a logged call, built in a fixed buffer. The check
// panel compares the typed call against every record of the log while the
// operator waits, so the per-record key must not allocate; the rule is the
// one DupeKey applies (see contest_rules.h).
#include <array>
#include <cstddef>
#include <string_view>

#include "logger/core/contest_rules.h"
#include "logger/core/pstring.h"

namespace zelmor {

struct CallKey {
  std::array<char, 14> chars{};
  std::size_t size = 0;
  std::string_view View() const { return {chars.data(), size}; }
};

// A stored call has at most 14 characters, so no truncation is ever needed:
// the key only loses characters.
inline CallKey DupeKeyOf(const PString<14>& call) {
  CallKey key;
  const std::string_view text = call.View();
  key.size = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) key.chars[i] = text[i];
  key.size = StripPortableParts(key.chars.data(), key.size);
  return key;
}

// Whether the stored call's duplicate key is `key`. Most calls carry no
// slash and are their own key, so they are compared as they stand.
inline bool HasDupeKey(const PString<14>& call, std::string_view key) {
  const std::string_view text = call.View();
  if (text.find('/') == std::string_view::npos) return text == key;
  return DupeKeyOf(call).View() == key;
}

}  // namespace zelmor
