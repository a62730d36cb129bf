#include "lib/util/text.h"

#include "lib/util/bits.h"

namespace zelmor {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

}  // namespace

std::string StripChar(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s)
    if (ch != c) out += ch;
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string UpcaseText(std::string_view s) {
  // Plain ASCII letters only; bytes above 127 are code-page characters and
  // stay as typed.
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
  return out;
}

std::string HexText(std::uint32_t v) {
  int highest = -1;
  for (int bit = 0; bit < 32; ++bit)
    if (BitIsSet(v, bit)) highest = bit;
  if (highest < 0) return {};
  std::string out(static_cast<std::size_t>(highest / 4 + 1), '0');
  for (auto i = out.size(); i-- > 0; v >>= 4) out[i] = kHexDigits[v & 0xF];
  return out;
}

std::string CutWithEllipsis(std::string_view s, std::size_t width) {
  constexpr std::string_view kEllipsis = "...";
  if (s.size() <= width) return std::string(s);
  if (width <= kEllipsis.size()) return std::string(kEllipsis.substr(0, width));
  return std::string(s.substr(0, width - kEllipsis.size())) + std::string(kEllipsis);
}

std::string FitValueBeforeReason(std::string_view value, std::string_view reason, std::size_t width) {
  const std::size_t room = width > reason.size() ? width - reason.size() : 0;
  return CutWithEllipsis(value, room) + std::string(reason);
}

}  // namespace zelmor
