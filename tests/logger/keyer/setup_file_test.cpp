/*
 * Checks the ten-line setup files that hold the keyer settings: writing and reading them, refusing
 * faulty values, and the Ctrl-D, Ctrl-S and Ctrl-L commands. Those commands save the start setup,
 * save under an operator name, and load a file picked from a list. Each test runs in a fresh
 * working directory and writes and reads files with Put and Get. The round trip fixes the line
 * order: speed, acceleration step, abbreviation, sidetone switch, sidetone frequency, space ratio,
 * dash weight, CQ loop switch, CQ loop delay and database switch, each line ended by CR LF. A read
 * returns a one-line notice, empty when all went well.
 */
#include "logger/keyer/setup_file.h"

#include <gtest/gtest.h>

#include "tests/support/work_dir.h"

#include "lib/console/files.h"
#include "logger/screens/keyer_setup_screens.h"
#include "logger/keyer/timing.h"
#include "tests/logger/keyer/keyer_fixture.h"
#include "tests/support/file_size_limit.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zelmor::testing {
namespace {

// These are the start values in file form, with booleans as TRUE or FALSE and the space ratio in
// exponent form with ten decimals.
const std::string kDefaultSetup =
    "22\r\n0\r\nTRUE\r\nTRUE\r\n500\r\n 1.0000000000E+00\r\n600\r\nFALSE\r\n0\r\nFALSE\r\n";

class SetupFileTest : public KeyerTest {
 protected:
  // Each test in a fresh current directory, as the program keeps its files.
  void SetUp() override { dir_.emplace(); }
  void TearDown() override { dir_.reset(); }
  static void Put(const std::string& name, const std::string& bytes) { PutFile(name, bytes); }
  static std::string Get(const std::string& name) { return GetFile(name); }
  std::optional<ScopedWorkDir> dir_;
  // The start values, as a freshly started logger has them.
  void StartValues() {
    {
      auto lock = LockKeyer(logger_);
      Keyer& k = keyer();
      k.CwSpeed = 22;
      k.DashWeight = 600;
      k.SpaceRatio = 1.0;
      k.SidetoneHz = 500;
      k.CqLoopDelay = 0;
      logger_.contest.QrqStep = 0;
      logger_.contest.DbaseOn = false;
      logger_.flags = LoggerFlags{};
    }
    // SetTiming recomputes the tick lengths from speed 22, so no accelerated or earlier loaded
    // timing is left behind.
    SetTiming(logger_, 22);
  }

  std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    // Every line, the last included, ends with CR LF.
    for (std::string_view l : lines) (text += l) += "\r\n";
    return text;
  }
};

TEST_F(SetupFileTest, TheStartValuesWriteTheTenLinesAndReadBackUnchanged) {
  // Saving the start values gives exactly kDefaultSetup, and loading it back returns an empty
  // notice and renders the same text.
  SaveStartSetup(logger_, {});
  EXPECT_EQ(Get("DEFAULT.SET"), kDefaultSetup);
  EXPECT_EQ(LoadStartSetup(logger_), "");
  EXPECT_EQ(SetupFileText(logger_), kDefaultSetup);
}

TEST_F(SetupFileTest, EveryValueMakesTheRoundTrip) {
  {
    auto lock = LockKeyer(logger_);
    keyer().CwSpeed = 31;
    logger_.contest.QrqStep = 12;
    logger_.flags.AbbrevOn = false;
    logger_.flags.SidetoneOn = false;
    keyer().SidetoneHz = 750;
    keyer().SpaceRatio = 0.7;
    keyer().DashWeight = 675;
    logger_.flags.CqLoopEnabled = true;
    keyer().CqLoopDelay = 54;
    logger_.contest.DbaseOn = true;
  }
  WriteSetupFile(logger_, "DXPED.SET");
  EXPECT_EQ(Get("DXPED.SET"), "31\r\n12\r\nFALSE\r\nFALSE\r\n750\r\n 7.0000000000E-01\r\n675\r\nTRUE\r\n54\r\nTRUE\r\n");

  StartValues();
  // The file is read by its lower-case name and still finds the DXPED.SET written before.
  EXPECT_EQ(ReadSetupFile(logger_, "dxped.set"), "");
  EXPECT_EQ(keyer().CwSpeed, 31);
  EXPECT_EQ(logger_.contest.QrqStep, 12);
  EXPECT_FALSE(logger_.flags.AbbrevOn);
  EXPECT_FALSE(logger_.flags.SidetoneOn);
  EXPECT_EQ(keyer().SidetoneHz, 750);
  EXPECT_DOUBLE_EQ(keyer().SpaceRatio, 0.7);
  EXPECT_EQ(keyer().DashWeight, 675);
  EXPECT_TRUE(logger_.flags.CqLoopEnabled);
  EXPECT_TRUE(logger_.flags.CqLoopPaused);  // waits for F1
  EXPECT_EQ(keyer().CqLoopDelay, 54);
  EXPECT_TRUE(logger_.contest.DbaseOn);
  // The timing follows the loaded values: dot 200/31 = 6 and dash 675/31 = 21.
  EXPECT_EQ(keyer().DotTicks, 200 / 31);
  EXPECT_EQ(keyer().DashTicks, 675 / 31);
  EXPECT_EQ(keyer().ElementSpaceTicks, 3);  // 0.7 * 140 / 31 = 3.16
}

// Only the exact text TRUE switches a flag on, so lower case or a trailing blank read as off. A
// number may carry leading blanks or a tab, a plus sign or trailing text; 278 is kept in eight
// bits as 278 - 256 = 22, with no notice.
TEST_F(SetupFileTest, BooleansAreOnOnlyForExactlyTrueAndNumbersMayCarryText) {
  const struct {
    std::string_view loop, speed;
    bool on;
    int wpm;
  } cases[] = {{"TRUE", "30", true, 30},      {"true", " 30 wpm", false, 30}, {"TRUE ", "+30", false, 30},
               {"FALSE", "278", false, 22},   {"", "\t26", false, 26}};
  for (const auto& c : cases) {
    Put("OP.SET", Lines({c.speed, "0", "TRUE", "TRUE", "500", "1", "600", c.loop, "36", "FALSE"}));
    EXPECT_EQ(ReadSetupFile(logger_, "OP.SET"), "") << c.loop;
    EXPECT_EQ(logger_.flags.CqLoopEnabled, c.on) << c.loop;
    EXPECT_EQ(keyer().CwSpeed, c.wpm) << c.speed;
  }
}

TEST_F(SetupFileTest, AMissingStartSetupKeepsTheStartValues) {
  // Without DEFAULT.SET the load reports nothing, and every value stays at its start value.
  EXPECT_EQ(LoadStartSetup(logger_), "");
  EXPECT_EQ(SetupFileText(logger_), kDefaultSetup);
}

TEST_F(SetupFileTest, ALoadReplacesTheAcceleratedTimingAndDiscardsTypedKeys) {
  logger_.contest.QrqStep = 10;
  Queue("+E");
  KeyerTicks(2);
  ASSERT_EQ(keyer().DotTicks, 6);
  Put("DEFAULT.SET", kDefaultSetup);
  console_.Type("xyz");
  // The load puts the dot back to 9 from the accelerated 6 and drops the three keys typed before
  // it.
  LoadStartSetup(logger_);
  EXPECT_EQ(keyer().DotTicks, 9);
  EXPECT_EQ(console_.PendingKeys(), 0u);
}

// A file that is short, holds a non-number, or asks for a speed the keyer
// cannot time keeps the program running: what was read before the fault
// counts, impossible values are refused, and a one-line notice says why.
TEST_F(SetupFileTest, FaultyFilesKeepWhatWasReadRefuseWhatCannotWorkAndSaySo) {
  // A line that is not a number stops the read, with the lines before it applied. A refused value
  // keeps its old setting while the read goes on, as the speed 0 case with acceleration 5 and 700
  // Hz shows. 256 wraps to speed 0, and speed 200 with acceleration 60 would pass 255.
  const struct {
    std::string text;
    std::string notice;
    int speed, qrq, hz;
    bool sidetone;
  } cases[] = {
      {Lines({"30", "5", "TRUE", "FALSE"}), "BAD.SET: only 4 of 10 lines", 30, 5, 500, false},
      {"", "BAD.SET: only 0 of 10 lines", 22, 0, 500, true},
      {Lines({"30", "5", "TRUE", "FALSE", "loud", "1", "600", "FALSE", "0", "FALSE"}), "BAD.SET line 5: not a number",
       30, 5, 500, false},
      {Lines({"fast"}), "BAD.SET line 1: not a number", 22, 0, 500, true},
      {Lines({"0", "5", "TRUE", "TRUE", "700", "1", "600", "FALSE", "0", "FALSE"}), "BAD.SET: speed 0 refused", 22, 5,
       700, true},
      {Lines({"256", "0", "TRUE", "TRUE", "700", "1", "600", "FALSE", "0", "FALSE"}), "BAD.SET: speed 0 refused", 22,
       0, 700, true},
      {Lines({"200", "60", "TRUE", "TRUE", "700", "1", "600", "FALSE", "0", "FALSE"}),
       "BAD.SET: accel. 60 refused", 200, 0, 700, true},
      {Lines({"30", "5", "TRUE", "TRUE", "700", "nan", "600", "FALSE", "0", "FALSE"}), "BAD.SET line 6: not a number",
       30, 5, 700, true},
      {Lines({"30", "99999999999999999999", "TRUE"}), "BAD.SET line 2: not a number", 30, 0, 500, true},
  };
  for (const auto& c : cases) {
    StartValues();
    Put("BAD.SET", c.text);
    const std::string notice = ReadSetupFile(logger_, "BAD.SET");
    EXPECT_EQ(notice, c.notice);
    // Each notice fits in 35 characters.
    EXPECT_LE(notice.size(), 35u);
    EXPECT_EQ(keyer().CwSpeed, c.speed) << c.notice;
    EXPECT_EQ(logger_.contest.QrqStep, c.qrq) << c.notice;
    EXPECT_EQ(keyer().SidetoneHz, c.hz) << c.notice;
    EXPECT_EQ(logger_.flags.SidetoneOn, c.sidetone) << c.notice;
    // Whatever was kept, the dot still equals 200 divided by the speed in use.
    EXPECT_EQ(keyer().DotTicks, 200 / keyer().CwSpeed) << c.notice;
    // The keyer goes on keying with what it has, the marker included.
    Queue("+E-E");
    EXPECT_LT(KeyUntilEmpty(), 20000) << c.notice;
  }
}

// Values that would hold the key or the PTT down for seconds are refused
// like speed 0: the setting keeps its value and a dash stays a dash. The
// ranges are those the keys step through; their ends are accepted.
TEST_F(SetupFileTest, ValuesThatWouldHoldTheKeyDownForSecondsAreRefused) {
  // Builds an otherwise valid file in which only speed, ratio and weight vary.
  const auto file = [this](std::string speed, std::string ratio, std::string weight) {
    return Lines({speed, "0", "TRUE", "TRUE", "500", ratio, weight, "FALSE", "0", "FALSE"});
  };
  // When ratio and weight are both out of range, the notice names the ratio, which is read first,
  // yet neither is applied. The accepted ends are speed 5, ratio 0.6 to 1.5 and weight 400 to
  // 1200, and 1e300 is shown as 1e+300.
  const struct {
    std::string text, notice;
    int speed, weight;
    double ratio;
  } cases[] = {
      {file("5", "1", "65535"), "BAD.SET: weight 65535 refused", 5, 600, 1.0},
      {file("22", "1e300", "600"), "BAD.SET: ratio 1e+300 refused", 22, 600, 1.0},
      {file("22", "-1", "600"), "BAD.SET: ratio -1 refused", 22, 600, 1.0},
      {file("22", "0.5", "1201"), "BAD.SET: ratio 0.5 refused", 22, 600, 1.0},
      {file("22", "1", "399"), "BAD.SET: weight 399 refused", 22, 600, 1.0},
      {file("4", "1", "600"), "BAD.SET: speed 4 refused", 22, 600, 1.0},
      {file("5", "0.6", "400"), "", 5, 400, 0.6},
      {file("5", "1.5", "1200"), "", 5, 1200, 1.5},
  };
  for (const auto& c : cases) {
    StartValues();
    Put("BAD.SET", c.text);
    EXPECT_EQ(ReadSetupFile(logger_, "BAD.SET"), c.notice);
    EXPECT_EQ(keyer().CwSpeed, c.speed) << c.notice;
    EXPECT_EQ(keyer().DashWeight, c.weight) << c.notice;
    EXPECT_DOUBLE_EQ(keyer().SpaceRatio, c.ratio) << c.notice;
    // Even the slowest, heaviest setting keys no element and leaves no gap
    // of two seconds (400 keyer ticks).
    Queue("TE");
    ClearRecording();
    KeyUntilEmpty();
    for (const long down : DownLengths()) EXPECT_LT(down, 400) << c.notice;
    for (const long gap : Gaps()) EXPECT_LT(gap, 400) << c.notice;
  }
}

TEST_F(SetupFileTest, ANegativeCqDelayIsRefusedAndNothingIsSentByItself) {
  // A delay of -5 is refused and left at 0, and ten user ticks later nothing has been queued by
  // itself.
  StartValues();
  Put("BAD.SET", Lines({"22", "0", "TRUE", "TRUE", "500", "1", "600", "FALSE", "-5", "FALSE"}));
  EXPECT_EQ(ReadSetupFile(logger_, "BAD.SET"), "BAD.SET: delay -5 refused");
  EXPECT_EQ(keyer().CqLoopDelay, 0);
  for (int tick = 0; tick < 110; ++tick) TimerTick(logger_);  // ten user ticks
  auto lock = LockKeyer(logger_);
  EXPECT_TRUE(keyer().SendBuffer.Empty());
}

TEST_F(SetupFileTest, AnAccelerationThatNoLongerFitsTheNewSpeedIsDropped) {
  logger_.contest.QrqStep = 60;
  Put("FAST.SET", Lines({"250", "", "TRUE"}));
  const std::string notice = ReadSetupFile(logger_, "FAST.SET");
  EXPECT_EQ(notice, "FAST.SET line 2: not a number");
  EXPECT_EQ(keyer().CwSpeed, 250);
  EXPECT_EQ(logger_.contest.QrqStep, 0);
}

TEST_F(SetupFileTest, CtrlDConfirmsOnRow19AndPutsTheCursorBack) {
  screen().SetWindow(kQsoWindow);
  screen().GotoXY(20, 4);
  std::vector<std::pair<int, std::string>> notices;
  // The callback gets row 19 and the confirmation, writes it in its own window and restores
  // kQsoWindow, while the save itself puts the cursor back at 20,4.
  SaveStartSetup(logger_, [&](int row, std::string_view text) {
    notices.emplace_back(row, std::string(text));
    screen().SetWindow(14, row, 50, row);
    screen().Write(text);
    screen().SetWindow(kQsoWindow);
  });
  EXPECT_EQ(notices, (std::vector<std::pair<int, std::string>>{{19, " Start setup saved -> DEFAULT.SET "}}));
  EXPECT_EQ(screen().WhereX(), 20);
  EXPECT_EQ(screen().WhereY(), 4);
  EXPECT_EQ(Get("DEFAULT.SET"), kDefaultSetup);
}

TEST_F(SetupFileTest, CtrlSSavesUnderTheOperatorsNameOrNothing) {
  const struct {
    std::string_view typed, file;
  } cases[] = {{"contest", "contest.SET"}, {"sp9zzz-2x", "sp9zzz-2.SET"}};
  // A name typed and ended by Enter becomes NAME.SET with its case kept and cut to eight
  // characters, so sp9zzz-2x gives sp9zzz-2.SET, and no popup stays open afterwards.
  for (const auto& c : cases) {
    console_.Type(c.typed);
    console_.Press(keys::kEnter);
    SaveOperatorSetup(logger_);
    EXPECT_EQ(Get(std::string(c.file)), kDefaultSetup);
    EXPECT_TRUE(logger_.popups.open.empty());
  }
  // Names refused by the name rule, the empty one included, write no file, so only the two files
  // remain.
  for (std::string_view refused : {"", "a.b", "a b", "x/y", "n?"}) {
    console_.Type(refused);
    console_.Press(keys::kEnter);
    SaveOperatorSetup(logger_);
    EXPECT_EQ(FindFiles("*.SET").size(), 2u) << refused;
  }
  // DOS names are case-blind: CONTEST again writes the existing file.
  keyer().CwSpeed = 30;
  console_.Type("CONTEST\r");
  SaveOperatorSetup(logger_);
  EXPECT_EQ(FindFiles("*.SET").size(), 2u);
  // The first line now holds the new speed 30, written into the file named in lower case.
  EXPECT_EQ(Get("contest.SET").substr(0, 4), "30\r\n");
}

// A setup that cannot be written costs nothing but the file: the box names
// it and the reason, the logger goes on, and the next try writes it.
TEST_F(SetupFileTest, AFailedSetupWriteIsShownAndTheLoggerGoesOn) {
  const struct {
    std::string_view what, file, typed, reason;
    bool directory;  // else a file-size limit, as on a full disk
  } cases[] = {
      {"Ctrl-D, a directory", "DEFAULT.SET", "", "Is a directory", true},
      {"Ctrl-D, a full disk", "DEFAULT.SET", "", "File too large", false},
      {"Ctrl-S, a directory", "OP.SET", "OP\r", "Is a directory", true},
      {"Ctrl-S, a full disk", "OP.SET", "OP\r", "File too large", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file(c.file);
    // Esc, when given, closes the box the failed save shows.
    const auto save = [&](bool esc) {
      console_.Type(c.typed);
      if (esc) console_.Press(keys::kEsc);
      // An empty typed name means Ctrl-D's SaveStartSetup, any other means Ctrl-S; the callback
      // fails the case if a failed save confirms.
      if (c.typed.empty())
        SaveStartSetup(logger_, [&](int, std::string_view) { EXPECT_FALSE(esc) << "a failed save confirmed"; });
      else
        SaveOperatorSetup(logger_);
    };
    {
      std::optional<FileSizeLimit> limit;
      // A directory of the same name, or a 10-byte file-size limit that lasts only inside this
      // block, makes the write fail.
      if (c.directory)
        std::filesystem::create_directory(file);
      else
        limit.emplace(10);
      EXPECT_THROW(save(false), ScriptEnded);  // the box waits for Esc
      const std::string row = screen().RowText(13);
      EXPECT_NE(row.find(file + " not written: " + std::string(c.reason) + " - Press"), std::string::npos) << row;
      const std::size_t open = logger_.popups.open.size();  // the box the script left
      save(true);  // the box closes and the logger goes on
      // The box opened by the failed save has closed again, leaving the count as the script left
      // it.
      EXPECT_EQ(logger_.popups.open.size(), open);
    }
    std::filesystem::remove(file);
    // With the directory removed and the limit gone, the same save writes the default text.
    save(false);  // possible again: written
    EXPECT_EQ(Get(file), kDefaultSetup);
    std::filesystem::remove(file);
  }
}

TEST_F(SetupFileTest, CtrlSAsksInItsOwnWindow) {
  // Without Enter the prompt keeps waiting and the script ends, so the window title and the
  // OPERATOR field stay on the screen to be read.
  console_.Type("op");
  EXPECT_THROW(SaveOperatorSetup(logger_), ScriptEnded);
  EXPECT_NE(screen().TextAt(45, 3, 28).find(" SAVE SETUP "), std::string::npos);
  EXPECT_EQ(screen().TextAt(46, 4, 14), " OPERATOR : op");
}

TEST_F(SetupFileTest, CtrlLListsTheFirstTwentyAndLoadsThePick) {
  // Twenty-five files, OP00 to OP24, hold speeds 10 to 34; typing c picks the third listed,
  // OP02.SET at speed 12, which the callback shows with port COM1.
  for (int i = 0; i < 25; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "OP%02d.SET", i);
    Put(name, Lines({std::to_string(10 + i), "0", "TRUE", "TRUE", "500", "1", "600", "TRUE", "36", "FALSE"}));
  }
  screen().SetWindow(kQsoWindow);
  screen().GotoXY(14, 2);
  std::vector<std::string> panels;
  console_.Type("c");
  console_.Press(keys::kEnter);
  const std::string notice = LoadOperatorSetup(logger_, [&](std::string_view port, std::string_view name) {
    panels.push_back(std::string(port) + " " + std::string(name));
  });
  EXPECT_EQ(notice, "");
  EXPECT_EQ(panels, (std::vector<std::string>{"COM1 OP02.SET"}));
  EXPECT_EQ(keyer().CwSpeed, 12);
  // The load leaves the loop enabled but paused, and restores the window, the background bits of
  // the text attribute, the cursor and the popups.
  EXPECT_TRUE(logger_.flags.CqLoopEnabled);
  EXPECT_TRUE(logger_.flags.CqLoopPaused);
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().TextAttr() >> 4, 2);
  EXPECT_EQ(screen().WhereX(), 14);
  EXPECT_EQ(screen().WhereY(), 2);
  EXPECT_TRUE(logger_.popups.open.empty());
}

TEST_F(SetupFileTest, CtrlLShowsLettersAndNamesAndEscLoadsNothing) {
  Put("DXPED.SET", kDefaultSetup);
  Put("CONTEST.SET", Lines({"40"}));
  // Esc at the list loads nothing and calls no panel. Afterwards the files are listed in name
  // order behind letters, without .SET, and x, which names no entry, leaves the list waiting.
  console_.Press(keys::kEsc);
  int panels = 0;
  EXPECT_EQ(LoadOperatorSetup(logger_, [&](std::string_view, std::string_view) { ++panels; }), "");
  EXPECT_EQ(panels, 0);
  EXPECT_EQ(keyer().CwSpeed, 22);

  console_.Type("x");
  EXPECT_THROW(LoadOperatorSetup(logger_, {}), ScriptEnded);
  EXPECT_NE(screen().TextAt(57, 2, 22).find(" LOAD SETUP "), std::string::npos);
  EXPECT_EQ(screen().TextAt(63, 3, 12), "A.  CONTEST ");
  EXPECT_EQ(screen().TextAt(63, 4, 10), "B.  DXPED ");
}

TEST_F(SetupFileTest, CtrlLWithNoSetupFilesDoesNothing) {
  // With no .SET file there is no list: nothing is loaded, no panel is called and no popup is
  // opened.
  int panels = 0;
  EXPECT_EQ(LoadOperatorSetup(logger_, [&](std::string_view, std::string_view) { ++panels; }), "");
  EXPECT_EQ(panels, 0);
  EXPECT_TRUE(logger_.popups.open.empty());
}

TEST_F(SetupFileTest, CtrlLReportsAShortFile) {
  Put("HALF.SET", Lines({"40", "0", "FALSE"}));
  // Enter loads the only listed file; its three lines still apply (speed 40, abbreviation off),
  // and the panel shows its name beside the notice.
  console_.Press(keys::kEnter);
  std::string shown;
  EXPECT_EQ(LoadOperatorSetup(logger_, [&](std::string_view, std::string_view name) { shown = name; }),
            "HALF.SET: only 3 of 10 lines");
  EXPECT_EQ(shown, "HALF.SET");
  EXPECT_EQ(keyer().CwSpeed, 40);
  EXPECT_FALSE(logger_.flags.AbbrevOn);
}

TEST(ValidSetupNameTest, TheContestNameRule) {
  // Letters, digits, - and _ pass, while the empty name, a blank, a dot and each listed
  // punctuation mark fail.
  for (std::string_view ok : {"A", "SP9ZZZ", "TEST-1", "op_2"}) EXPECT_TRUE(ValidSetupName(ok)) << ok;
  for (std::string_view bad : {"", "A B", "A.B", "(X)", "A*", "A+", "A,", "A/", "A:", "A;", "<", "=", ">", "?", "[",
                               "\\", "]"})
    EXPECT_FALSE(ValidSetupName(bad)) << bad;
}

}  // namespace
}  // namespace zelmor::testing
