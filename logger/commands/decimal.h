#pragma once
// The standard decimal reader the typed commands use for their numbers.
#include <optional>
#include <string_view>

namespace zelmor {

// The whole text as a decimal number: leading blanks skipped, an optional
// sign; nothing for an empty text or one with any other character.
std::optional<long> ReadDecimal(std::string_view text);

}  // namespace zelmor
