/*
 * Tests command-line helpers: the version line, finding help or version options anywhere among the
 * words, and NameArgumentProblem. NameArgumentProblem returns an empty string for an acceptable
 * name and a message otherwise, refusing names that begin with a dash or contain tabs, spaces,
 * control or non-ASCII bytes.
 */
#include "lib/util/command_line.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

TEST(CommandLine, TheVersionIsPrintedInUtf8) {
  EXPECT_EQ(VersionLine("zelmor"), "zelmor 4.00\xC3\x9F");
}

TEST(CommandLine, HelpAndVersionAreFoundAnywhere) {
  struct Case {
    std::vector<std::string> words;
    StandardOption option;
  } cases[] = {{{}, StandardOption::kNone},
               {{"TEST"}, StandardOption::kNone},
               {{"--help"}, StandardOption::kHelp},
               {{"A", "B", "-h"}, StandardOption::kHelp},
               {{"--version"}, StandardOption::kVersion},
               {{"-V", "--help"}, StandardOption::kVersion},
               {{"--HELP"}, StandardOption::kNone}};
  // Options are matched case-sensitively, so "--HELP" is not help. With "-V" and "--help" both
  // present, the result is kVersion.
  for (const Case& c : cases) EXPECT_EQ(StandardOptionOf(c.words), c.option) << c.words.size();
}

TEST(CommandLine, NamesThatReadAsOptionsOrHoldOddBytesAreRefused) {
  EXPECT_EQ(NameArgumentProblem("TEST"), "");
  EXPECT_EQ(NameArgumentProblem("a_b-1.dat"), "");
  // A dash-led name is reported as an unknown option, with a hint to try --help.
  EXPECT_EQ(NameArgumentProblem("-x"), "unknown option -x (try --help)");
  EXPECT_EQ(NameArgumentProblem("--help2"), "unknown option --help2 (try --help)");
  for (std::string_view bad : {std::string_view("T\tX"), std::string_view("T\x7F"), std::string_view("Z\xC3\x9F"),
                               std::string_view("A B")})
    EXPECT_NE(NameArgumentProblem(bad), "") << bad;
}

}  // namespace
}  // namespace zelmor
