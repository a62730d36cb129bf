#pragma once
// A length-prefixed text field of a file record: one length byte, then room
// for N characters. Shortening a value leaves the bytes beyond the new length
// as they were; they are stored and written with the record, and readers use
// only as many characters as the length byte says.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmor {

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  std::uint8_t length = 0;
  std::array<char, N> chars{};

  static constexpr std::size_t kMax = N;

  PString() = default;
  PString(std::string_view text) { Assign(text); }  // NOLINT: a field takes text like a string does
  PString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  // Longer text is cut to N characters.
  void Assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    std::copy_n(text.data(), n, chars.data());
    length = static_cast<std::uint8_t>(n);
  }
  // The current value; a damaged length byte larger than N reads as N.
  std::string_view View() const { return {chars.data(), std::min<std::size_t>(length, N)}; }
  std::string Str() const { return std::string(View()); }
  std::size_t Size() const { return View().size(); }
  bool Empty() const { return length == 0; }
  void Clear() { length = 0; }
  bool operator==(std::string_view text) const { return View() == text; }
};

static_assert(sizeof(PString<4>) == 5 && sizeof(PString<14>) == 15 && alignof(PString<6>) == 1);

}  // namespace zelmor
