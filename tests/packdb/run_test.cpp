// Whole runs of the merger on real files in a scratch directory, driven
// through a test console; files compared byte for byte, the screen by text
// at its positions.
#include "packdb/run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "lib/console/files.h"
#include "lib/console/scripted_console.h"
#include "packdb/db_entry.h"
#include "tests/packdb/packdb_test_support.h"
#include "tests/support/file_size_limit.h"

namespace zelmor::packdb {
namespace {

using zelmor::testing::FileSizeLimit;

using testing::CrLf;
using testing::Exists;
using testing::Get;
using testing::Put;
using testing::ScratchDir;
using testing::Snapshot;
using testing::SteppingClock;
using testing::TimedKeysConsole;

// The box's window starts at screen column 16, row 3.
std::string WindowText(const Screen& s, int x, int y, int len) { return s.TextAt(15 + x, 2 + y, len); }
// The row where stop messages are written: window column 8, row 8, which WindowText turns into
// screen column 23, row 10, read 41 characters wide.
std::string MessageRow(const Screen& s) { return WindowText(s, 8, 8, 41); }
// resize pads with spaces or cuts text longer than width, so an expectation matches a fixed-width
// screen read, trailing blanks included.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// What a finished or stopped run is expected to leave: the full 80 by 25 window and a visible
// cursor at column 1, row 13.
void ExpectLeftBelowTheBox(const Screen& s) {
  EXPECT_EQ(s.Window(), (Rect{1, 1, 80, 25}));
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_EQ(s.CursorRow(), 13);
  EXPECT_FALSE(s.GetCursorShape().Hidden());
}

// Each test gets its own scratch directory as the current directory; Run returns a FileFailure
// only for file trouble, while a stop with a message on screen returns nothing.
class RunTest : public ::testing::Test {
 protected:
  std::optional<FileFailure> Run(const std::vector<std::string>& parameters) {
    return RunPackDb(console_, parameters);
  }
  const Screen& screen() const { return console_.screen(); }

  ScratchDir dir_;
  // Declared before console_, whose initializer takes a reference to it, so it must be constructed
  // first.
  FixedClock clock_;
  ScriptedConsole console_{clock_};
};

// Besides exact repeats the input has a lower-case line with leading blanks, two empty lines and a
// comment past column 15; the expectations below show the lower-case line dropped as a repeat, the
// empty lines kept once as 14 blanks and the comment cut off.
const std::string kFirstInput = CrLf({
    "SP1ABC        K",
    "SP1ABC        K",
    "SP1ABC        W",
    "  sp 1abc     k",
    "",
    "",
    "SP5COM        B; comment past column 15",
});
// Line ends of LF alone, and a last line without one.
const std::string kSecondInput = "SP9NEW        M\nSP9NEW        M\nSP5COM        B\nsp7low        p";

// Worked counts: A.DAT reads 7 lines and keeps 4; B.DAT reads 4, gives 2 to the result, and loses
// its own repeat and SP5COM, which A already holds; 3 + 2 = 5 compressed, and the result is A's 4
// followed by B's 2.
TEST_F(RunTest, CompleteRunCleansBothInputsMergesThemAndKeepsTheFormerContents) {
  Put("A.DAT", kFirstInput);
  Put("B.DAT", kSecondInput);
  ASSERT_FALSE(Run({"a.dat", "b.dat", "c.dat"}).has_value());

  const std::string blanks(14, ' ');
  // Both cleaned inputs come back upper-case with CR LF ends, whatever line ends the input had;
  // B.DAT still holds SP5COM, as cleaning an input only removes repeats within it.
  EXPECT_EQ(Get("A.DAT"), CrLf({"SP1ABC        K", "SP1ABC        W", blanks, "SP5COM        B"}));
  EXPECT_EQ(Get("B.DAT"), CrLf({"SP9NEW        M", "SP5COM        B", "SP7LOW        P"}));
  // The backups hold the original bytes unchanged.
  EXPECT_EQ(Get("A.OLD"), kFirstInput);
  EXPECT_EQ(Get("B.OLD"), kSecondInput);
  EXPECT_EQ(Get("C.DAT"), CrLf({"SP1ABC        K", "SP1ABC        W", blanks, "SP5COM        B", "SP9NEW        M",
                                "SP7LOW        P"}));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : Snapshot()) names.push_back(name);
  // A completed run leaves no work file behind.
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT", "A.OLD", "B.DAT", "B.OLD", "C.DAT"}));

  EXPECT_EQ(WindowText(screen(), 5, 4, 45), Padded("    File   A.DAT = 7 writ.=> 4", 45));
  EXPECT_EQ(WindowText(screen(), 5, 5, 45), Padded("    File   B.DAT = 4 writ.=> 2", 45));
  EXPECT_EQ(WindowText(screen(), 5, 6, 45), Padded("        Records compressed = 5", 45));
  EXPECT_EQ(WindowText(screen(), 5, 8, 45), Padded("       Result   C.DAT = 6 writen.", 45));
  ExpectLeftBelowTheBox(screen());
  // The text colour's low four bits are back to 7 at the end.
  EXPECT_EQ(screen().TextAttr() & 0x0F, 7);
}

// Comment lines pass through as they are, repeats included, and are never
// counted as entries.
TEST_F(RunTest, CommentLinesPassThroughUnchangedAndUncounted) {
  const std::string first = CrLf({"; club list A", "SP1ABC        K", "; club list A", "SP1ABC        K"});
  const std::string second = CrLf({";  list b  (2026)", "SP1ABC        K", "SP2XY         W"});
  Put("A.DAT", first);
  Put("B.DAT", second);
  ASSERT_FALSE(Run({"a.dat", "b.dat", "c.dat"}).has_value());

  EXPECT_EQ(Get("A.DAT"), CrLf({"; club list A", "SP1ABC        K", "; club list A"}));
  // B.DAT comes back byte for byte, as it has no repeat within itself; its SP1ABC entry, already
  // in A, is left out only of the result.
  EXPECT_EQ(Get("B.DAT"), second);
  EXPECT_EQ(Get("C.DAT"), CrLf({"; club list A", "SP1ABC        K", "; club list A", ";  list b  (2026)",
                                "SP2XY         W"}));
  // Only entries are counted: each input has two and gives one to the result, the other being A's
  // own repeat or B's entry already in A.
  EXPECT_EQ(WindowText(screen(), 5, 4, 45), Padded("    File   A.DAT = 2 writ.=> 1", 45));
  EXPECT_EQ(WindowText(screen(), 5, 5, 45), Padded("    File   B.DAT = 2 writ.=> 1", 45));
  EXPECT_EQ(WindowText(screen(), 5, 6, 45), Padded("        Records compressed = 2", 45));
  EXPECT_EQ(WindowText(screen(), 5, 8, 45), Padded("       Result   C.DAT = 2 writen.", 45));
}

// The summary says what its words say: "File A = entries read writ.=>
// entries written", and every repeat removed, within an input or of the
// first input's entries in the second, counted as compressed.
TEST_F(RunTest, TheSummaryCountsEntriesReadEntriesWrittenAndRepeatsRemoved) {
  // Worked case, the second input held wholly in the first: A keeps 2 of its 3, none of B's 2
  // reach the result, so 1 + 2 = 3 are compressed and the result has 2 entries.
  const std::string k = "SP1ABC        K", w = "SP1ABC        W", m = "SP9NEW        M";
  const struct {
    const char* what;
    std::vector<std::string> first, second;
    std::string firstLine, secondLine, compressed, result;
  } cases[] = {
      {"a repeat in the first input", {k, k}, {m}, "A.DAT = 2 writ.=> 1", "B.DAT = 1 writ.=> 1", "= 1", "= 2"},
      {"a repeat in the second input", {k}, {m, m, m}, "A.DAT = 1 writ.=> 1", "B.DAT = 3 writ.=> 1", "= 2", "= 2"},
      {"an entry in both", {k, w}, {w, m}, "A.DAT = 2 writ.=> 2", "B.DAT = 2 writ.=> 1", "= 1", "= 3"},
      {"nothing repeated", {k}, {w}, "A.DAT = 1 writ.=> 1", "B.DAT = 1 writ.=> 1", "= 0", "= 2"},
      {"the second all in the first", {k, w, k}, {w, k}, "A.DAT = 3 writ.=> 2", "B.DAT = 2 writ.=> 0", "= 3", "= 2"},
  };
  for (const auto& c : cases) {
    Put("A.DAT", CrLf(c.first));
    Put("B.DAT", CrLf(c.second));
    // Removes the previous case's result so the run does not stop to ask about overwriting it.
    DeleteFile("C.DAT");
    ASSERT_FALSE(Run({"A.DAT", "B.DAT", "C.DAT"}).has_value()) << c.what;
    // The columns are four further right than in the first test, skipping the leading blanks its
    // expectations spelled out.
    EXPECT_EQ(WindowText(screen(), 9, 4, 30), Padded("File   " + c.firstLine, 30)) << c.what;
    EXPECT_EQ(WindowText(screen(), 9, 5, 30), Padded("File   " + c.secondLine, 30)) << c.what;
    EXPECT_EQ(WindowText(screen(), 13, 6, 30), Padded("Records compressed " + c.compressed, 30)) << c.what;
    EXPECT_EQ(WindowText(screen(), 12, 8, 30), Padded("Result   C.DAT " + c.result + " writen.", 30)) << c.what;
  }
}

// The inputs are named upper-case but exist in lower case; the snapshot's map sorts by byte value,
// which puts upper-case names first.
TEST_F(RunTest, InputsFoundCaseBlindKeepTheirSpellingAndAnOlderBackupIsReplaced) {
  Put("a.dat", CrLf({"SP1A          K", "SP1A          K"}));
  Put("a.old", "an older backup\r\n");
  Put("B.DAT", CrLf({"SP2B          M"}));
  ASSERT_FALSE(Run({"A.DAT", "B.DAT", "C.DAT"}).has_value());

  const auto files = Snapshot();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"B.DAT", "B.OLD", "C.DAT", "a.dat", "a.old"}));
  // Cleaned in place under its own lower-case name, with the backup taking the lower-case stem
  // too; the earlier backup's contents are gone.
  EXPECT_EQ(files.at("a.dat"), CrLf({"SP1A          K"}));
  EXPECT_EQ(files.at("a.old"), CrLf({"SP1A          K", "SP1A          K"}));
  EXPECT_EQ(files.at("C.DAT"), CrLf({"SP1A          K", "SP2B          M"}));
}

TEST_F(RunTest, EveryLineOfLongInputsIsProcessed) {
  // Longer than the 7000 entries the logger keeps, and than any table the
  // program might have sized: nothing is left out.
  std::vector<std::string> first, second, want;
  for (int i = 0; i < 8000; ++i) first.push_back(Padded("SP" + std::to_string(i), 14) + "K");
  // Worked counts: the second input runs from 4000 to 11099, 7100 entries, of which 4000 to 7999
  // are in the first, so 3100 reach the result and it holds 8000 + 3100 = 11100.
  for (int i = 4000; i < 11100; ++i) second.push_back(Padded("SP" + std::to_string(i), 14) + "K");
  want = first;
  for (int i = 8000; i < 11100; ++i) want.push_back(Padded("SP" + std::to_string(i), 14) + "K");
  Put("A.DAT", CrLf(first));
  Put("B.DAT", CrLf(second));
  ASSERT_FALSE(Run({"A.DAT", "B.DAT", "C.DAT"}).has_value());

  EXPECT_EQ(Get("C.DAT"), CrLf(want));
  // Neither input has a repeat within itself, so both come back unchanged.
  EXPECT_EQ(Get("A.DAT"), CrLf(first));
  EXPECT_EQ(Get("B.DAT"), CrLf(second));
  EXPECT_EQ(WindowText(screen(), 9, 4, 30), Padded("File   A.DAT = 8000 writ.=> 8000", 30));
  EXPECT_EQ(WindowText(screen(), 9, 5, 30), Padded("File   B.DAT = 7100 writ.=> 3100", 30));
  EXPECT_EQ(WindowText(screen(), 13, 6, 30), Padded("Records compressed = 4000", 30));
  EXPECT_EQ(WindowText(screen(), 12, 8, 30), Padded("Result   C.DAT = 11100 writen.", 30));
}

TEST_F(RunTest, DrawsTheBoxWithItsTitleAndSyntaxHelp) {
  // With no parameters the run stops, but only after the box is drawn.
  Run({});
  const Screen& s = screen();
  // CharAt takes the same screen positions as WindowText: columns 15 and 65 with rows 2 and 11 are
  // the box's four corners, column 40 of row 2 a point on its top edge, and row 6 of column 15 one
  // on its left side.
  EXPECT_EQ(s.CharAt(15, 2), 201);
  EXPECT_EQ(s.CharAt(65, 2), 187);
  EXPECT_EQ(s.CharAt(15, 11), 200);
  EXPECT_EQ(s.CharAt(65, 11), 188);
  EXPECT_EQ(s.CharAt(40, 2), 205);
  EXPECT_EQ(s.CharAt(15, 6), 186);
  EXPECT_EQ(s.AttrAt(15, 2), 0x2B);  // light cyan on green
  EXPECT_EQ(s.AttrAt(1, 1), 0x07);   // the rest of the screen stays as cleared
  EXPECT_EQ(WindowText(s, 11, 1, 28), "ZELMOR - C O N T E S T  (WW)");
  EXPECT_EQ(s.AttrAt(26, 3), 0x21);  // blue on green
  EXPECT_EQ(WindowText(s, 11, 2, 27), "DataBase Compressor ver 1.0");
  // Window rows 3 and 7 are full-width lines of one repeated character, 49 wide.
  EXPECT_EQ(WindowText(s, 1, 3, 49), std::string(49, '\xc4'));
  EXPECT_EQ(WindowText(s, 6, 4, 40), "SYNTAX:  PACKDB [file1] [file2] [file3] ");
  EXPECT_EQ(s.AttrAt(21, 6), 0x2F);  // white on green
  EXPECT_EQ(WindowText(s, 16, 5, 28), "file1,file2  -  input files ");
  EXPECT_EQ(WindowText(s, 16, 6, 27), "plik3        -  result file");
  EXPECT_EQ(WindowText(s, 1, 7, 49), std::string(49, '\xc4'));
}

// One stop: the parameters given and the message expected on the message row.
struct StopCase {
  std::vector<std::string> parameters;
  std::string message;
};

class StopTest : public RunTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, ShowsTheMessageAndTouchesNoFile) {
  // The setup gives each kind of clash a name: SAME.DAT is a hard link to A.DAT, A.TXT shares
  // A.DAT's stem and so its backup name, and DB1.TMP has a work file's name.
  Put("A.DAT", CrLf({"SP1A          K", "SP1A          K"}));
  Put("B.DAT", CrLf({"SP2B          M"}));
  Put("A.TXT", CrLf({"SP3C          W"}));
  Put("DB1.TMP", "left from an earlier run\r\n");
  ASSERT_EQ(::link("A.DAT", "SAME.DAT"), 0);
  const auto before = Snapshot();

  EXPECT_FALSE(Run(GetParam().parameters).has_value());

  // A stop must leave the directory exactly as it was: no backup, work file or result made, and
  // the stale DB1.TMP kept.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(MessageRow(screen()), Padded(GetParam().message, 41));
  ExpectLeftBelowTheBox(screen());
}

// Names are shown upper-cased except for a directory part, and the messages' spacing differs from
// one to another, which the padded comparison checks exactly.
INSTANTIATE_TEST_SUITE_P(
    Messages, StopTest,
    ::testing::Values(StopCase{{}, "Error  -  files not specified.."},
                      StopCase{{"A.DAT", "B.DAT"}, "Error  -  files not specified.."},
                      StopCase{{"a.dat", "b.dat", "c:x.dat"}, "Error in file name (C:X.DAT)"},
                      StopCase{{"A.DAT", "B.DAT", "sub/c.dat"}, "Error in file name (sub/C.DAT)"},
                      StopCase{{"nothere.dat", "B.DAT", "C.DAT"}, "Error - file NOTHERE.DAT not found.."},
                      StopCase{{"A.DAT", "missing.dat", "C.DAT"}, "Error  - file MISSING.DAT not found.."},
                      // names that would make the run overwrite its own files
                      StopCase{{"A.DAT", "B.DAT", "a.dat"}, "Error - A.DAT is an input file.."},
                      StopCase{{"A.DAT", "B.DAT", "SAME.DAT"}, "Error - SAME.DAT is an input file.."},
                      StopCase{{"A.DAT", "a.dat", "C.DAT"}, "Error - input files are the same.."},
                      StopCase{{"A.DAT", "SAME.DAT", "C.DAT"}, "Error - input files are the same.."},
                      StopCase{{"A.DAT", "A.TXT", "C.DAT"}, "Error - backup A.OLD in use.."},
                      StopCase{{"A.DAT", "B.DAT", "A.OLD"}, "Error - backup A.OLD in use.."},
                      StopCase{{"DB1.TMP", "B.DAT", "C.DAT"}, "Error - DB1.TMP is a work file.."}));

// Unlike the stops above, no message is written and the box's window, columns 16 to 64 and rows 3
// to 10, stays current.
TEST_F(RunTest, MoreThanThreeNamesEndAtOnceWithTheScreenAsDrawn) {
  Put("A.DAT", "SP1A          K\r\n");
  const auto before = Snapshot();
  EXPECT_FALSE(Run({"A.DAT", "A.DAT", "C.DAT", "D.DAT"}).has_value());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(MessageRow(screen()), std::string(41, ' '));
  EXPECT_EQ(screen().Window(), (Rect{16, 3, 64, 10}));
}

// An earlier result already exists, so each run asks before overwriting it; the TimedKeysConsole
// decides when the answer arrives.
class OverwriteTest : public ::testing::TestWithParam<KeyCode> {
 protected:
  // SetUp runs after dir_ is constructed, so these files land in the scratch directory.
  void SetUp() override {
    Put("A.DAT", CrLf({"SP1A          K", "SP1A          K"}));
    Put("B.DAT", CrLf({"SP2B          M"}));
    Put("C.DAT", "the result of an earlier run\r\n");
  }
  ScratchDir dir_;
  FixedClock clock_;
  TimedKeysConsole console_{clock_};
};

TEST_F(OverwriteTest, AsksBeforeReplacingAnExistingResult) {
  // No key is queued, so the run ends with ScriptEnded while waiting at the question; the name
  // typed in lower case is shown upper-case.
  EXPECT_THROW(RunPackDb(console_, {"A.DAT", "B.DAT", "c.dat"}), ScriptEnded);
  const Screen& s = console_.screen();
  EXPECT_EQ(WindowText(s, 5, 8, 36), " File C.DAT exists! Overwrite?   Y/N");
  // The cursor is left where the answer is awaited.
  EXPECT_EQ(s.WhereX(), 40);
  EXPECT_EQ(s.WhereY(), 8);
}

class RefusedOverwriteTest : public OverwriteTest {};

TEST_P(RefusedOverwriteTest, EnterOrNStopsWithEveryFileAsItWas) {
  const auto before = Snapshot();
  // Typed for poll 1 so that the flush at start-up, poll 0, does not swallow it.
  console_.TypeAtPoll(1, GetParam());
  EXPECT_FALSE(RunPackDb(console_, {"A.DAT", "B.DAT", "C.DAT"}).has_value());
  // A refusal leaves no backup, work file or changed file.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(WindowText(console_.screen(), 5, 8, 40), Padded("             Program aborted !", 40));
  ExpectLeftBelowTheBox(console_.screen());
}

INSTANTIATE_TEST_SUITE_P(Keys, RefusedOverwriteTest,
                         ::testing::Values(keys::kEnter, KeyCode{'N'}, KeyCode{'n'}, keys::kEsc));

class AcceptedOverwriteTest : public OverwriteTest {};

TEST_P(AcceptedOverwriteTest, AnyOtherKeyOverwritesTheResult) {
  // F1 is an extended key and so reaches the program as two bytes; it still counts as accepting,
  // like any key that is not a refusal.
  console_.TypeAtPoll(1, GetParam());
  EXPECT_FALSE(RunPackDb(console_, {"A.DAT", "B.DAT", "C.DAT"}).has_value());
  EXPECT_EQ(Get("C.DAT"), CrLf({"SP1A          K", "SP2B          M"}));
  EXPECT_EQ(Get("A.DAT"), CrLf({"SP1A          K"}));
  // An accepted overwrite goes on to the full run, cleaning A.DAT and making its backup.
  EXPECT_TRUE(Exists("A.OLD"));
}

INSTANTIATE_TEST_SUITE_P(Keys, AcceptedOverwriteTest,
                         ::testing::Values(KeyCode{'Y'}, KeyCode{'y'}, KeyCode{'x'}, keys::F(1)));

// Inputs in other directories: found there case-blind, cleaned there, and
// their backups made beside them, never in the current directory.
TEST_F(RunTest, InputsWithADirectoryPartAreWorkedOnWhereTheyAre) {
  // The run starts in here, with one input in the sibling sub and the other in the parent, both
  // given in lower case.
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  ASSERT_EQ(::mkdir("here", 0755), 0);
  Put("sub/A.DAT", CrLf({"SP1A          K", "SP1A          K"}));
  Put("B.DAT", CrLf({"SP2B          M"}));
  ASSERT_EQ(::chdir("here"), 0);
  bool completed = false;
  // The third argument reports whether the run went to its end.
  EXPECT_FALSE(RunPackDb(console_, {"../sub/a.dat", "../b.dat", "C.DAT"}, &completed).has_value());
  // Back to the scratch root so the paths below are relative to it.
  ASSERT_EQ(::chdir(".."), 0);
  EXPECT_TRUE(completed);
  EXPECT_EQ(Get("sub/A.DAT"), CrLf({"SP1A          K"}));
  EXPECT_EQ(Get("sub/A.OLD"), CrLf({"SP1A          K", "SP1A          K"}));
  EXPECT_EQ(Get("B.OLD"), CrLf({"SP2B          M"}));
  // The result is made in the directory the run started in, not beside either input.
  EXPECT_EQ(Get("here/C.DAT"), CrLf({"SP1A          K", "SP2B          M"}));
  const auto names = [](const char* dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names("here"), std::vector<std::string>{"C.DAT"});  // no stray backup where the run was
  EXPECT_EQ(names("sub"), (std::vector<std::string>{"A.DAT", "A.OLD"}));
  EXPECT_EQ(names("."), (std::vector<std::string>{"B.DAT", "B.OLD", "here", "sub"}));
}

// A clock that stands still and counts its readings.
class CountingClock final : public Clock {
 public:
  std::int64_t SystemMicros() const override { return 0; }
  // Counted on every call even though the method is const, hence the mutable field.
  std::int64_t MonotonicMicros() const override {
    ++readings;
    return 0;
  }
  mutable int readings = 0;
};

// A console without keys that counts the frames drawn to the terminal.
class FrameCountingConsole final : public Console {
 public:
  explicit FrameCountingConsole(Clock& clock) : Console(clock) {}
  // Never offers a key, and ReadKey throws, so any wait on the keyboard would end the run with
  // ScriptEnded.
  bool KeyPressed() override { return false; }
  std::uint8_t ReadKey() override { throw ScriptEnded(); }
  void Delay(int) override {}
  // Bumped once for each frame sent to the terminal.
  void Present() override { ++frames; }
  int frames = 0;
};

// The progress costs nothing per entry: without a terminal it is neither
// drawn nor timed, and with one it is drawn when its text changes and at
// most about 30 times a second (here, with the clock standing still, once
// in each of the four loops), the clock read only when the text changes.
TEST(Progress, IsDrawnOnlyWhereItIsSeenAndNoOftenerThanTheEyeFollows) {
  ScratchDir dir;
  std::vector<std::string> first, second;
  // 30000 lines with 20000 distinct entries, so the first input holds 10000 repeats.
  for (int i = 0; i < 30'000; ++i) first.push_back(Padded("SP" + std::to_string(i % 20'000), 14) + "K");
  // 30000 lines with 25000 distinct entries under another prefix, so none is in the first input;
  // the result holds 20000 + 25000 entries of 17 bytes: 14 padded characters, one letter and CR
  // LF.
  for (int i = 10'000; i < 40'000; ++i) second.push_back(Padded("SQ" + std::to_string(i % 25'000), 14) + "M");
  const struct {
    Feedback feedback;
    int framesAtMost, readingsAtMost;
  } cases[] = {
      {Feedback::kNone, 0, 0},
      {Feedback::kShown, 4, 4 * 10'001 + 1'000},
  };
  for (const auto& c : cases) {
    // Rewritten for each case, as the run cleans the inputs in place.
    Put("A.DAT", CrLf(first));
    Put("B.DAT", CrLf(second));
    DeleteFile("C.DAT");
    CountingClock clock;
    FrameCountingConsole console(clock);
    bool completed = false;
    // The fourth argument selects whether progress is shown.
    EXPECT_FALSE(RunPackDb(console, {"A.DAT", "B.DAT", "C.DAT"}, &completed, c.feedback).has_value());
    EXPECT_TRUE(completed);
    EXPECT_LE(console.frames, c.framesAtMost);
    EXPECT_LE(clock.readings, c.readingsAtMost);
    EXPECT_EQ(Get("C.DAT").size(), (20'000u + 25'000u) * 17u);
  }
}

TEST(EscDuringMerge, LeavesAPartialResultAndBothWorkFilesAndNoInputTouched) {
  ScratchDir dir;
  // Five entries with one repeat; the second input repeats the first's SP1B.
  const std::string first = CrLf({"SP1A          K", "SP1B          K", "SP1A          K", "SP1C          K",
                                  "SP1D          K"});
  const std::string second = CrLf({"SP2A          M", "SP1B          K"});
  Put("A.DAT", first);
  Put("B.DAT", second);
  SteppingClock clock;  // every entry of the merge asks the keyboard
  TimedKeysConsole console(clock);
  // Start-up's flush is poll 0 and the check before merge entry 1 poll 1;
  // the check before entry 2 reads the 'x' (poll 2) and looks again (poll 3).
  console.TypeAtPoll(2, 'x');
  console.TypeAtPoll(4, keys::kEsc);  // seen before entry 3
  EXPECT_FALSE(RunPackDb(console, {"A.DAT", "B.DAT", "C.DAT"}).has_value());

  // The result holds only what was merged before the stop.
  EXPECT_EQ(Get("C.DAT"), CrLf({"SP1A          K", "SP1B          K"}));
  // The work files show the order of steps: DB1.TMP is the first input already cleaned and DB2.TMP
  // the second, unchanged as it has no repeat within itself, both written before merging starts.
  EXPECT_EQ(Get("DB1.TMP"), CrLf({"SP1A          K", "SP1B          K", "SP1C          K", "SP1D          K"}));
  EXPECT_EQ(Get("DB2.TMP"), second);
  EXPECT_EQ(Get("A.DAT"), first);
  EXPECT_EQ(Get("B.DAT"), second);
  // An aborted merge makes no backup and leaves the inputs as they were.
  EXPECT_FALSE(Exists("A.OLD"));
  EXPECT_FALSE(Exists("B.OLD"));
  EXPECT_EQ(WindowText(console.screen(), 8, 8, 27), " Program aborted by user...");
  ExpectLeftBelowTheBox(console.screen());
}

// File troubles come back for the run-time error report, with every file
// as it was before the run.
class FailureTest : public RunTest {
 protected:
  void SetUp() override {
    // The first input has a repeat, so any run that got as far as cleaning would change A.DAT and
    // show in the snapshot.
    Put("A.DAT", CrLf({"SP1A          K", "SP1A          K", "SP1B          K"}));
    Put("B.DAT", CrLf({"SP2B          M", "SP2C          M"}));
  }
  // ASSERT_TRUE here returns only from this helper, so the calling test goes on to its snapshot
  // check.
  void ExpectFailure(const std::optional<FileFailure>& failure, const std::string& file,
                     const std::string& operation, int error) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->file, file);
    EXPECT_EQ(failure->operation, operation);
    EXPECT_EQ(failure->error, error);
  }
};

TEST_F(FailureTest, AnInputThatIsADirectoryIsNotRead) {
  ASSERT_EQ(::mkdir("D.DAT", 0755), 0);
  const auto before = Snapshot();
  // Given as d.dat but reported under the name found, D.DAT, as a read failing with EISDIR.
  ExpectFailure(Run({"A.DAT", "d.dat", "C.DAT"}), "D.DAT", "read", EISDIR);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(FailureTest, AnInputThatCannotBeOpenedIsNotRead) {
  // A dangling link: present by name, but opening it fails with ENOENT.
  ASSERT_EQ(::symlink("nowhere", "L.DAT"), 0);
  const auto before = Snapshot();
  ExpectFailure(Run({"L.DAT", "B.DAT", "C.DAT"}), "L.DAT", "read", ENOENT);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(FailureTest, ADirectoryUnderANameTheRunWritesStopsItBeforeAnyWrite) {
  // The result, a backup and a work file each in turn exist as a directory; the run finds the
  // clash before writing anything and names that file.
  for (const char* name : {"C.DAT", "B.OLD", "DB2.TMP"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(::mkdir(name, 0755), 0);
    const auto before = Snapshot();
    ExpectFailure(Run({"A.DAT", "B.DAT", "C.DAT"}), name, "write", EISDIR);
    EXPECT_EQ(Snapshot(), before);
    // Removed so the next name is tried on its own.
    ASSERT_EQ(::rmdir(name), 0);
  }
}

TEST_F(FailureTest, AFailedWriteLeavesEveryFileAsItWas) {
  // Each work file is two lines (34 bytes), the result four (68 bytes).
  struct Case {
    rlim_t limit;
    std::string file;
  };
  // With 20 bytes the first work file, 34 bytes, cannot be written; with 40 both work files fit
  // but the 68-byte result does not.
  for (const Case& c : {Case{20, "DB1.TMP"}, Case{40, "C.DAT"}}) {
    SCOPED_TRACE(c.file);
    const auto before = Snapshot();
    std::optional<FileFailure> failure;
    {
      // The limit is lifted at the end of this block, before the snapshot is taken and the next
      // case runs.
      FileSizeLimit limit(c.limit);
      failure = Run({"A.DAT", "B.DAT", "C.DAT"});
    }
    // The write that passes the limit fails with EFBIG.
    ExpectFailure(failure, c.file, "write", EFBIG);
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace
}  // namespace zelmor::packdb
