// Operator files: the picker, the USER DATA dialog and its answers.
#include <gtest/gtest.h>

#include "lib/console/files.h"
#include "lib/console/key_codes.h"
#include "qslprint/operator_file.h"
#include "tests/qslprint/qsl_fixture.h"

namespace zelmor::qsl::testing {
namespace {

using namespace zelmor::keys;

class OperatorTest : public QslTest {
 protected:
  // The dialog, run alone, on the start-up screen.
  void Dialog(const std::string& typed, KeyCode save = 'Y') {
    console.Type(typed);
    console.Press(save);
    // Any other save key, such as the N used further down, is pressed alone, with no key queued
    // for that prompt.
    if (save == 'Y' || save == kEnter) console.Press('x');  // "any key..."
    EnterOperatorData(p);
  }
};

// The four answers after the file name, each ended by a carriage return: call, transmitter,
// antenna and name, in that order.
const std::string kNewData = "sp9abc\rft1000\rdipole\rJan\r";

TEST_F(OperatorTest, ANewFileNameAsksForTheDataAndSavesItOnYes) {
  Dialog("mydata.txt\r" + kNewData);
  // The typed name loses its extension, is upper-cased and gets .USR, so "mydata.txt" becomes
  // "MYDATA.USR".
  EXPECT_EQ(p.operatorFileName, "MYDATA.USR");
  // Call, transmitter and antenna are saved upper-cased but the name as typed, one per line, each
  // line ended by CR LF.
  EXPECT_EQ(Get("MYDATA.USR"), "SP9ABC\r\nFT1000\r\nDIPOLE\r\nJan\r\n");
  EXPECT_EQ(p.op.call, "SP9ABC");
  EXPECT_EQ(p.op.name, "Jan");
  EXPECT_TRUE(p.popups.open.empty());
}

TEST_F(OperatorTest, TheSummaryAndTheSaveQuestionAreShown) {
  console.Type("abc\r" + kNewData);
  // No save key is queued, so the dialog stops at the save question and the screen stays as it was
  // drawn.
  EXPECT_THROW(EnterOperatorData(p), ScriptEnded);
  const Screen& s = console.screen();
  // Compares the screen text starting at column 3 of row y, over exactly the length of the
  // expected text.
  auto row = [&s](int y, const std::string& text) { return s.TextAt(3, y, static_cast<int>(text.size())) == text; };
  EXPECT_TRUE(row(3, "  Enter name of the OPERATOR file : abc"));
  EXPECT_TRUE(row(5, "  Equipment description :"));
  EXPECT_TRUE(row(8, "  ------------------------"));
  EXPECT_TRUE(row(11, "  Following info will be printed on labels :"));
  EXPECT_TRUE(row(12, "  Call  -  SP9ABC"));
  EXPECT_TRUE(row(14, "  ANT   -  DIPOLE"));
  EXPECT_TRUE(row(15, "  NAME  -  Jan"));
  EXPECT_TRUE(row(16, "  ========================="));
  EXPECT_TRUE(row(18, "  Do you wish to save ? (Y/N)"));
  // The cursor waits 25 columns into the question row, which is the Y of "(Y/N)".
  EXPECT_EQ(s.CursorCol(), 3 + 25);
}

TEST_F(OperatorTest, LongAnswersAreCutToTheirFields) {
  // Adjacent literals join into one key stream; each answer is longer than its field.
  Dialog("longername\r" "SP9ABCDEFGHIJKLMNOP\r" "TX345678901234567890\r" "ANT45678901234567890\r" "Sebastiano\r");
  // "longername" is cut to eight characters before .USR is added.
  EXPECT_EQ(p.operatorFileName, "LONGERNA.USR");
  // Call, transmitter and antenna are cut to 16 characters, the name to 8.
  EXPECT_EQ(p.op.call, "SP9ABCDEFGHIJKLM");
  EXPECT_EQ(p.op.tx, "TX34567890123456");
  EXPECT_EQ(p.op.ant, "ANT4567890123456");
  EXPECT_EQ(p.op.name, "Sebastia");
}

TEST_F(OperatorTest, NoKeepsTheDataForTheRunAndWritesNoFile) {
  Dialog("guest\r" + kNewData, 'N');
  EXPECT_FALSE(FileExists("GUEST.USR"));
  EXPECT_EQ(p.op.tx, "FT1000");
}

TEST_F(OperatorTest, AnExistingFileIsReadAsItStands) {
  // A stored file keeps its case (dl1aa stays lower-case) but is still cut to the field lengths,
  // 16 for the transmitter and 8 for the name.
  Put("ops.usr", "dl1aa\r\nTS50 with a very long text\r\nGP\r\nOperatorname\r\n");
  // Typing "Ops" finds the file stored as "ops.usr".
  console.Type("Ops\r");
  // Unlike a new file, nothing more is asked, so the call returns normally with no further keys
  // queued.
  EnterOperatorData(p);
  EXPECT_EQ(p.op.call, "dl1aa");
  EXPECT_EQ(p.op.tx, "TS50 with a very");
  EXPECT_EQ(p.op.name, "Operator");
}

TEST_F(OperatorTest, ANameThatIsNoFileOfThisDirectoryIsAskedAgain) {
  // A path separator, a parent reference, a backslash, a space, a drive colon, a wildcard or an
  // empty name each give "".
  for (const std::string bad : {"a/b", "..", "\\x", "a b", "c:x", "*", ""})
    EXPECT_EQ(OperatorFileName(bad), "") << bad;
  // Hyphen and underscore pass; letters are upper-cased.
  EXPECT_EQ(OperatorFileName("my-op_1"), "MY-OP_1");
  EXPECT_EQ(OperatorFileName("mydata.txt"), "MYDATA");

  // Three refused names, including an empty one, are skipped until "good" is accepted.
  Dialog("../evil\r" "a/b\r" "\r" "good\r" + kNewData);
  EXPECT_EQ(p.operatorFileName, "GOOD.USR");
  EXPECT_TRUE(FileExists("GOOD.USR"));
  // A refusal asks again on the same line.
  console.Type("a/b\r");
  EXPECT_THROW(EnterOperatorData(p), ScriptEnded);
  // After the refusal the typed text is wiped: the 40 columns hold the 36-character prompt and
  // blanks, and the cursor sits right after the prompt.
  EXPECT_EQ(console.screen().TextAt(3, 3, 40), "  Enter name of the OPERATOR file :     ");
  EXPECT_EQ(console.screen().CursorCol(), 3 + 36);
}

TEST_F(OperatorTest, ThePickerListsThreeFilesAndNewFileOnD) {
  Put("CCC.USR", "C\r\n\r\n\r\n\r\n");
  Put("aaa.usr", "A\r\n\r\n\r\n\r\n");
  Put("BBB.USR", "B\r\n\r\n\r\n\r\n");
  // The picker shows what ListFiles returned, capped at kMaxOperatorFiles names.
  p.operatorNames = ListFiles("USR", kMaxOperatorFiles);
  console.Press('D');
  EXPECT_THROW(SelectOperator(p), ScriptEnded);
  const Screen& s = console.screen();
  // Names are listed from row 3 with letters A, B, C in name order whatever their case, and NEW
  // FILE takes the next free letter.
  EXPECT_EQ(s.TextAt(60, 3, 8), "A.  aaa ");
  EXPECT_EQ(s.TextAt(60, 5, 8), "C.  CCC ");
  EXPECT_EQ(s.TextAt(60, 6, 16), "D.  NEW FILE... ");
  // The bar's attribute is 15 with bit 0x40 flipped.
  EXPECT_EQ(s.AttrAt(60, 6), 15 ^ 0x40);  // the bar on D
  // Closing the picker first lets each later SelectOperator start with no popup open.
  ClosePopup(console.screen(), p.popups);
  // D then Enter chooses NEW FILE, which opens the USER DATA dialog; the script ends at its name
  // prompt.
  console.Press('D', kEnter);
  EXPECT_THROW(SelectOperator(p), ScriptEnded);
  ASSERT_EQ(p.popups.open.size(), 1u);
  EXPECT_EQ(p.popups.open[0].title, " USER DATA ");
  ClosePopup(console.screen(), p.popups);

  console.Press('A', kEnter);
  SelectOperator(p);
  EXPECT_EQ(p.op.call, "A");  // names in order whatever their case
  console.Press('B', kEnter);
  SelectOperator(p);
  EXPECT_EQ(p.op.call, "B");
  // The choice is counted from zero, so B, the second entry, is 1.
  EXPECT_EQ(p.lastOperatorChoice, 1);
  EXPECT_EQ(console.screen().TextAt(31, 21, 9), "CALL :  B");
}

TEST_F(OperatorTest, MoreThanTwentyFilesShowTheFirstTwentyAndSaySoInThePopup) {
  // Writes 25 files, OP10 to OP34.
  for (int i = 0; i < 25; ++i) Put("OP" + std::to_string(10 + i) + ".USR", "X\r\n");
  p.operatorNames = ListFiles("USR", kMaxOperatorFiles);
  ASSERT_EQ(p.operatorNames.names.size(), 20u);
  // Only the first twenty in name order are kept, OP10 to OP29.
  EXPECT_EQ(p.operatorNames.names.back(), "OP29");
  EXPECT_TRUE(p.operatorNames.more);
  console.Press('U');
  EXPECT_THROW(SelectOperator(p), ScriptEnded);
  const Screen& s = console.screen();
  // The twentieth entry takes letter T, so NEW FILE moves to U.
  EXPECT_EQ(s.TextAt(60, 22, 8), "T.  OP29");
  EXPECT_EQ(s.TextAt(60, 23, 16), "U.  NEW FILE... ");
  EXPECT_EQ(s.TextAt(56, 24, 22), "(more .USR not listed)");
  EXPECT_EQ(s.CharAt(54, 25), 200);  // the popup's bottom-left corner
}

}  // namespace
}  // namespace zelmor::qsl::testing
