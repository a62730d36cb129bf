#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "lib/util/text.h"

namespace zelmor {
namespace {

struct TextCase {
  const char* what;
  std::string got;
  std::string want;
};

TEST(TextRoutines, Cases) {
  const std::string high = "\x80\x9A\xE1z";  // code-page letters stay as they are
  const TextCase cases[] = {
      {"strip from middle and ends", StripChar("/DL1ABC/P/", '/'), "DL1ABCP"},
      {"strip is case-sensitive", StripChar("aAaA", 'a'), "AA"},
      {"strip of only c", StripChar("-----", '-'), ""},
      {"strip of empty", StripChar("", 'x'), ""},
      {"strip absent c", StripChar("G4ABC", ' '), "G4ABC"},
      {"upcase letters, digits, hyphen", UpcaseText("dl1abc-9z"), "DL1ABC-9Z"},
      {"upcase leaves punctuation", UpcaseText("`a{z@"), "`A{Z@"},
      {"upcase above 127", UpcaseText(high), "\x80\x9A\xE1Z"},
      {"upcase empty", UpcaseText(""), ""},
      {"hex of 0", HexText(0), ""},
      {"hex of 255", HexText(255), "FF"},
      {"hex of 256", HexText(256), "100"},
      {"hex of bit 31", HexText(std::uint32_t{1} << 31), "80000000"},
      {"hex of all ones", HexText(0xFFFFFFFFu), "FFFFFFFF"},
      {"cut: fits whole", CutWithEllipsis("winkeyer:/dev/ttyUSB9", 21), "winkeyer:/dev/ttyUSB9"},
      {"cut: at the end", CutWithEllipsis("nats://127.0.0.1:4222", 12), "nats://12..."},
      {"cut: no room but the dots", CutWithEllipsis("abcdef", 2), ".."},
      {"cut: empty", CutWithEllipsis("", 0), ""},
      {"trim: blanks and tabs both sides", std::string(TrimBlanks(" \t SCP = OFF\t ")), "SCP = OFF"},
      {"trim: nothing to trim", std::string(TrimBlanks("ON")), "ON"},
      {"trim: only blanks", std::string(TrimBlanks("  \t ")), ""},
      {"trim: empty", std::string(TrimBlanks("")), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(TextRoutines, ArgumentIsLeftUntouched) {
  const std::string s = "ab/c";
  EXPECT_EQ(StripChar(s, '/'), "abc");
  EXPECT_EQ(UpcaseText(s), "AB/C");
  EXPECT_EQ(s, "ab/c");
}

TEST(TextRoutines, HexTextAgreesWithStreamFormatting) {
  // Walk values of every digit count, including the nibble boundaries.
  for (int shift = 0; shift < 32; ++shift)
    for (std::uint32_t v : {std::uint32_t{1} << shift, (std::uint32_t{1} << shift) - 1,
                            (std::uint32_t{0xA5C3F1E7u} >> shift) | 1u}) {
      std::ostringstream expected;
      expected << std::hex << std::uppercase << v;
      EXPECT_EQ(HexText(v), v == 0 ? "" : expected.str()) << v;
    }
}

}  // namespace
}  // namespace zelmor
