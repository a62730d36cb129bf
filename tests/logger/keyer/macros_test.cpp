/*
 * Checks the keyer's text helpers and the markers it expands while sending. The helpers cut report
 * numbers, with 9 and 0 abbreviated to N and T, key serials with leading blanks as T, zero-pad
 * serial text and pick the greeting from the clock. The MacrosTest fixture writes text straight
 * into the send buffer and runs one keyer tick, so each expectation shows what a single expansion
 * step leaves in the queue. The record markers read the entry record at the moment the keyer
 * reaches them, and inserted text is capped at kSendBufferMax characters.
 */
#include "logger/keyer/macros.h"

#include <gtest/gtest.h>

#include "logger/core/clock_text.h"
#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

// The cases show 9 becoming N and 0 becoming T only when abbrev is set, longer text cut to its
// first four characters, blanks kept, and an empty text staying empty.
TEST(CutNumberTextTest, KeepsFourCharactersAndAbbreviatesNineAndZero) {
  const struct {
    std::string_view text;
    bool abbrev;
    std::string_view cut;
  } cases[] = {{"599", true, "5NN"},   {"599", false, "599"},   {"1090", true, "1TNT"}, {"123456", false, "1234"},
               {" TT7", true, " TT7"}, {" T10", true, " T1T"},  {" T10", false, " T10"}, {"", true, ""}};
  for (const auto& c : cases) EXPECT_EQ(CutNumberText(c.text, c.abbrev).View(), c.cut) << c.text;
}

// Only blanks in the second and third places become T: "   7" keeps its first blank and gives "
// TT7", while a full four-figure number is unchanged.
TEST(SerialForCwTest, LeadingBlanksInPlacesTwoAndThreeBecomeT) {
  const struct {
    std::string_view nr, cw;
  } cases[] = {{"   7", " TT7"}, {"  45", " T45"}, {" 123", " 123"}, {"1234", "1234"}, {"  10", " T10"}};
  for (const auto& c : cases) EXPECT_EQ(SerialForCw(c.nr).View(), c.cw) << c.nr;
}

// Blanks are dropped and the figures padded with zeros to three, so "   5" gives "005"; four
// figures stay four.
TEST(SerialTextTest, AtLeastThreeFigures) {
  const struct {
    std::string_view nr, text;
  } cases[] = {{"   5", "005"}, {"   7", "007"}, {"  45", "045"}, {" 123", "123"}, {"1234", "1234"}};
  for (const auto& c : cases) EXPECT_EQ(SerialText(c.nr), c.text) << c.nr;
}

// The edges are that 00:00 still counts as evening, 00:01 starts the morning, 12:00 the afternoon
// and 19:00 the evening again; the seconds are fixed at 30.
TEST(GreetingTextTest, MorningAfternoonAndEveningByTheClock) {
  const struct {
    int h, m;
    std::string_view greeting;
  } cases[] = {{0, 0, "GE"}, {0, 1, "GM"}, {11, 59, "GM"}, {12, 0, "GA"}, {18, 59, "GA"}, {19, 0, "GE"}, {23, 59, "GE"}};
  for (const auto& c : cases)
    EXPECT_EQ(GreetingText(FixedClock::At(2026, 3, 1, c.h, c.m, 30)), c.greeting) << c.h << ":" << c.m;
}

class MacrosTest : public KeyerTest {
 protected:
  // Runs the keyer over one marker: the tick that expands it.
  std::string Expand(std::string_view text) {
    {
      // The buffer is replaced under the keyer lock, and the lock is released before KeyerTicks
      // runs the expanding tick.
      auto lock = LockKeyer(logger_);
      keyer().SendBuffer.Assign(text);
    }
    KeyerTicks(1);
    return Buffer();
  }
  void OnEntry(int nr) {
    // Current and next record are both set to nr, so %3 keys that number as the serial, as nr 10
    // giving " T10" shows.
    logger_.table.CurrentRecord = logger_.table.NextRecord = nr;
    (void)logger_.Current();
  }
};

TEST_F(MacrosTest, TheMacrosInsertTheEntryRecordAsItIsWhenTheKeyerGetsThere) {
  // %1 inserts the call (nothing when empty), %2 the cut report, %3 the serial in CW form, and %4
  // the greeting for the fixture's clock, which falls in the afternoon; an unknown digit drops the
  // marker with its digit, and a lone % is dropped.
  const struct {
    std::string_view call, rst;
    int nr;
    bool abbrev;
    std::string_view text, result;
  } cases[] = {
      {"", "599", 1, true, "%1 TU", " TU"},
      {"SP9ABC", "599", 1, true, "%1 TU", "SP9ABC TU"},
      {"", "599", 1, true, "%2", "5NN"},
      {"", "599", 1, false, "%2", "599"},
      {"", "579", 1, true, "%2 ", "57N "},
      {"", "599", 10, true, "%3", " T1T"},
      {"", "599", 10, false, "%3", " T10"},
      {"", "599", 7, true, "%3 ", " TT7 "},
      {"", "599", 1234, true, "%3", "1234"},
      {"", "599", 1, true, "%4", "GA"},
      {"", "599", 1, true, "%9X", "X"},
      {"", "599", 1, true, "%", ""},
  };
  for (const auto& c : cases) {
    OnEntry(c.nr);
    logger_.Current().Call = c.call;
    logger_.Current().RstSent = c.rst;
    logger_.flags.AbbrevOn = c.abbrev;
    EXPECT_EQ(Expand(c.text), c.result) << c.text << " " << c.nr;
  }
}

// Three ticks leave the E still being keyed with %1 not yet expanded, so the call changed under
// the lock is the one that goes out.
TEST_F(MacrosTest, TheCallIsTakenWhenTheKeyerReachesTheMacroNotWhenQueued) {
  logger_.Current().Call = "SP9A";
  Queue("E%1");
  KeyerTicks(3);
  {
    auto lock = LockKeyer(logger_);
    logger_.Current().Call = "SP9XYZ";
  }
  KeyUntilEmpty();
  EXPECT_EQ(Sent(), "ESP9XYZ");
}

TEST_F(MacrosTest, AHashInsertsTheTypeAheadOnceAndAnEmptyOneCostsATick) {
  logger_.TypeAheadText = "9XY";
  // The # takes the whole type-ahead and empties it, so the next # inserts nothing.
  EXPECT_EQ(Expand("#TU"), "9XYTU");
  EXPECT_EQ(logger_.TypeAheadText, "");
  EXPECT_EQ(Expand("#TU"), "TU");
  StopKeying(logger_);
  Queue("E");
  // An empty type-ahead still spends one tick on the #, so "#E" takes exactly one tick longer than
  // "E".
  const long plain = KeyUntilEmpty();
  Queue("#E");
  EXPECT_EQ(KeyUntilEmpty(), plain + 1);
}

TEST_F(MacrosTest, InsertedTextBeyond255CharactersIsLostFromTheEnd) {
  logger_.Current().Call = "SP9ABC";
  const std::string tail(253, 'E');
  // SP9ABC plus 253 E's is 259 characters; the four that do not fit are lost from the end, and the
  // call stays at the front.
  Expand("%1" + tail);
  const std::string buffer = Buffer();
  EXPECT_EQ(buffer.size(), kSendBufferMax);
  EXPECT_EQ(buffer.substr(0, 6), "SP9ABC");
}

TEST_F(MacrosTest, AnEntrySlotNotYetAllocatedKeysNothingForTheRecordMacros) {
  logger_.table.CurrentRecord = logger_.table.Allocated() + 5;
  // %1 on the missing slot expands to nothing, and the one tick leaves %2 unexpanded in the queue.
  EXPECT_EQ(Expand("%1%2"), "%2");
  EXPECT_EQ(Expand("%3E"), "E");
}

}  // namespace
}  // namespace zelmor::testing
