#pragma once
// A text of bounded length in place, for the state the keyer tick touches:
// the tick must not allocate, so the send queue and the sent-text echo live
// in fixed arrays. Writers that go past the bound lose the excess at the end.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace zelmor {

template <std::size_t N>
struct FixedText {
  std::array<char, N> chars{};
  std::size_t size = 0;

  static constexpr std::size_t kMax = N;

  std::string_view View() const { return {chars.data(), size}; }
  bool Empty() const { return size == 0; }
  unsigned char Front() const { return static_cast<unsigned char>(chars[0]); }
  unsigned char Back() const { return static_cast<unsigned char>(chars[size - 1]); }
  void Clear() { size = 0; }
  void Assign(std::string_view text) {
    size = std::min(text.size(), N);
    std::copy_n(text.data(), size, chars.data());
  }
  void Append(std::string_view text) {
    const std::size_t n = std::min(text.size(), N - size);
    std::copy_n(text.data(), n, chars.data() + size);
    size += n;
  }
  void Append(char ch) {
    if (size < N) chars[size++] = ch;
  }
  void EraseFront(std::size_t n) {
    n = std::min(n, size);
    std::copy(chars.begin() + static_cast<std::ptrdiff_t>(n), chars.begin() + static_cast<std::ptrdiff_t>(size),
              chars.begin());
    size -= n;
  }
  // The text goes in front; what no longer fits falls off the end.
  void Prepend(std::string_view text) {
    const std::size_t k = std::min(text.size(), N);
    const std::size_t keep = std::min(size, N - k);
    std::copy_backward(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(keep),
                       chars.begin() + static_cast<std::ptrdiff_t>(k + keep));
    std::copy_n(text.data(), k, chars.data());
    size = k + keep;
  }
  bool operator==(std::string_view text) const { return View() == text; }
};

}  // namespace zelmor
