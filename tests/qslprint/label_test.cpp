// Label layouts, control strings, the size menus, the preview and the
// print sequence to the label file and to a printer.
#include <gtest/gtest.h>

#include <functional>

#include "lib/console/key_codes.h"
#include "qslprint/label_layout.h"
#include "qslprint/label_output.h"
#include "tests/qslprint/qsl_fixture.h"

namespace zelmor::qsl::testing {
namespace {

using namespace zelmor::keys;

// The second and third fields appear on labels as RIG and ANT, the fourth and first in the
// sign-off line.
const OperatorData kOps{"DL1AA", "TS50", "GP", "OPS"};

// Every line, the last included, ends in CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Eight lines for size 0, the last two empty, matching that size's line feeds.
const std::string kSize0Label = Lines({"To radio :      SP9ABC", "Confirming 2-way CW  contact",
                                       "03-06-97 at 1512Z on 20 m  RST 599", "RIG :  TS50", "ANT :  GP",
                                       "Vy 73 & GL de OPS - DL1AA", "", ""});

TEST(LabelLayout, DatesAndBands) {
  // A dash goes after each full pair of digits, so a short date stays short: "030" gives "03-0".
  EXPECT_EQ(Date8("030697"), "03-06-97");
  EXPECT_EQ(Date8(""), "");
  EXPECT_EQ(Date8("0306"), "03-06");
  EXPECT_EQ(Date8("030"), "03-0");
  // "1G3" is spelled out as "1296"; other bands are kept as given.
  EXPECT_EQ(Band4("1G3"), "1296");
  EXPECT_EQ(Band4("20 "), "20 ");
}

TEST(LabelLayout, EverySizeTakesItsLineFeeds) {
  const QsoRecord q = Qso(1, "SP9ABC");
  // Size to lines: 0 and 2 take 8, 1 and 3 take 11, 4 takes 15.
  const std::vector<std::pair<int, int>> feeds = {{0, 8}, {1, 11}, {2, 8}, {3, 11}, {4, 15}};
  for (auto [size, count] : feeds) {
    LabelSettings s;
    s.size = size;
    const auto lines = LabelLines(q, kOps, s);
    EXPECT_EQ(static_cast<int>(lines.size()), count) << size;
    EXPECT_EQ(lines.front(), "To radio :      SP9ABC") << size;
  }
  LabelSettings s;
  s.size = 2;
  // Size 2 puts rig and antenna on one line.
  EXPECT_EQ(LabelLines(q, kOps, s)[3], "RIG: TS50 ANT: GP");
  s.size = 4;
  const auto ten = LabelLines(q, kOps, s);
  // Size 4 gives date, time, band, RS(T) and mode a line each, unlike the one-line summary of
  // sizes 0 and 2.
  EXPECT_EQ(std::vector<std::string>(ten.begin(), ten.begin() + 10),
            (std::vector<std::string>{"To radio :      SP9ABC", "Confirming 2-way contact", "DATE  : 03-06-97",
                                      "TIME  : 1512Z", "BAND  : 20 m", "RS(T) : 599", "MODE  : CW ",
                                      "RIG :  TS50", "ANT :  GP", "Vy 73 & GL de OPS - DL1AA"}));
  QsoRecord microwave = Qso(1, "SP9ABC", "030697", "1512", "1G3");
  s.size = 0;
  // The spelled-out band takes the unit with no space, unlike "20 m".
  EXPECT_EQ(LabelLines(microwave, kOps, s)[2], "03-06-97 at 1512Z on 1296m  RST 599");
}

TEST(LabelLayout, UserDefinedLabelsTakeExactlyTheirRows) {
  const QsoRecord q = Qso(1, "SP9ABC");
  LabelSettings s;
  s.size = kUserDefinedSize;
  // A user-defined label has exactly its row count, from 5 to 20.
  for (int rows = 5; rows <= 20; ++rows) {
    s.rows = rows;
    EXPECT_EQ(static_cast<int>(LabelLines(q, kOps, s).size()), rows);
  }
  s.rows = 12;
  const auto twelve = LabelLines(q, kOps, s);
  // Indented by three blanks; 12 rows leave room for a blank line after the first, and for rig and
  // antenna on lines of their own.
  EXPECT_EQ(twelve[0], "   To radio :      SP9ABC");
  EXPECT_EQ(twelve[1], "");
  EXPECT_EQ(twelve[2], "   Confirming 2-way CW  contact");
  EXPECT_EQ(twelve[6], "   Vy 73 & GL de OPS - DL1AA");
  s.rows = 16;
  // With 16 rows the sign-off moves down to index 10.
  EXPECT_EQ(LabelLines(q, kOps, s)[10], "   Vy 73 & GL de OPS - DL1AA");
}

TEST(LabelLayout, ControlStringPerSizeAndFont) {
  const std::string condensed = "\x1B\x40\x0F", standard = "\x1B\x40\x12";
  for (int font : {kFontStandard, kFontCondensed}) {
    for (int size = 0; size <= kUserDefinedSize; ++size) {
      LabelSettings s;
      s.size = size;
      s.font = font;
      // Sizes 0 and 1 always get the condensed string; the others follow the font.
      const bool wantCondensed = size <= 1 || font == kFontCondensed;
      EXPECT_EQ(ControlString(s), wantCondensed ? condensed : standard) << size << " " << font;
    }
  }
}

TEST_F(QslTest, ASize0LabelIsAppendedToTheLabelFileByteForByteAndMarksTheQso) {
  // The label file already holds a line, to show the label is appended after it.
  Put("TEST.QSL", "earlier\r\n");
  std::vector<QsoRecord> qsos = Qsos(2);
  qsos.push_back(Qso(3, "SP9ABC"));
  StartWith(qsos);
  // 'y' answers the print question with yes.
  console.Press(kEnter, 'y');
  RunScript();
  // The control string goes on a line of its own before the label's lines.
  EXPECT_EQ(Get("TEST.QSL"), "earlier\r\n\x1B\x40\x0F\r\n" + kSize0Label);
  // The mark sits in columns 64 to 71 of the QSO's list row.
  EXPECT_EQ(ListRow(3).substr(64, 8), "<--QSL  ");
  // A single tone is sounded for the label written.
  EXPECT_EQ(console.Tones(), (std::vector<ScriptedConsole::Tone>{{400, 200}}));
  EXPECT_TRUE(p.popups.open.empty());

  // N prints nothing and leaves the QSO unmarked; F1 and the same log again
  // forget the mark.
  console.Press(kUp, kEnter, 'n', kDown, F(1), kEnter);
  More();
  // The refused print leaves the file unchanged.
  EXPECT_EQ(Get("TEST.QSL"), "earlier\r\n\x1B\x40\x0F\r\n" + kSize0Label);
  EXPECT_EQ(ListRow(2).substr(64, 8), std::string(8, ' '));
  EXPECT_EQ(ListRow(3).substr(64, 8), std::string(8, ' '));
}

TEST_F(QslTest, UserDefinedLabelsOf5And12RowsThroughTheMenus) {
  StartWith({Qso(1, "SP9ABC")});
  // F: user defined; A: 5 rows; font kept.
  // The size menus end by dropping keys typed ahead.
  console.Press(F(2), 'F', kEnter, 'A', kEnter, kEnter);
  RunScript();
  console.Press(kEnter, 'Y');
  More();
  EXPECT_EQ(p.settings.rows, 5);
  // The status rows show the chosen row count and font.
  EXPECT_EQ(console.screen().TextAt(3, 23, 15), "LABEL : 5 ROW`s");
  EXPECT_EQ(console.screen().TextAt(3, 24, 16), "FONT  : STANDARD");
  const std::string five = Lines({"   To radio :      SP9ABC", "   Confirming 2-way CW  contact",
                                  "   03-06-97 at 1512Z on 20 m  RST 599", "   RIG: TS50 ANT: GP",
                                  "   Vy 73 & GL de OPS - DL1AA"});
  // The standard control string, as the font was kept.
  EXPECT_EQ(Get("TEST.QSL"), "\x1B\x40\x12\r\n" + five);

  // H: 12 rows; B: condensed.
  console.Press(F(2), kEnter, 'H', kEnter, 'B', kEnter);
  More();
  console.Press(kEnter, 'Y');
  More();
  const std::string twelve =
      Lines({"   To radio :      SP9ABC", "", "   Confirming 2-way CW  contact", "   03-06-97 at 1512Z on 20 m  RST 599",
             "   RIG :  TS50", "   ANT :  GP", "   Vy 73 & GL de OPS - DL1AA", "", "", "", "", ""});
  // The second label follows the first in the same file, now with the condensed control string.
  EXPECT_EQ(Get("TEST.QSL"), "\x1B\x40\x12\r\n" + five + "\x1B\x40\x0F\r\n" + twelve);
}

TEST_F(QslTest, Size2SendsStandardUntilCondensedIsChosenInTheFontMenu) {
  StartWith({Qso(1, "SP9ABC")});
  console.Press(F(2), 'C', kEnter);
  RunScript();
  // Size 2 with the standard font gets the standard string.
  EXPECT_EQ(p.settings.control, "\x1B\x40\x12");
  EXPECT_EQ(console.screen().TextAt(3, 23, 17), "LABEL : 1 \" x 4 \"");
  console.Press(F(2), 'F', kEnter, kEnter, 'B', kEnter);
  More();
  console.Press(F(2), 'C', kEnter);
  More();
  EXPECT_EQ(p.settings.size, 2);
  // The control string follows once condensed is chosen.
  EXPECT_EQ(p.settings.control, "\x1B\x40\x0F");
  // Esc in all three menus keeps what was chosen.
  console.Press(F(2), 'F', kEsc);
  More();
  EXPECT_EQ(p.settings.size, 2);
  // Esc in the row and font menus keeps the rows and font chosen before.
  console.Press(F(2), 'F', kEnter, 'P', kEsc, 'A', kEsc);
  More();
  EXPECT_EQ(p.settings.rows, 8);
  EXPECT_EQ(p.settings.font, kFontCondensed);
}

TEST_F(QslTest, ThePreviewShowsTheLabelInItsPopupUntilAKey) {
  StartWith({Qso(1, "SP9ABC")});
  const Screen& s = console.screen();
  console.Press(F(6));
  // The script runs out while the preview waits for a key, leaving its popup open.
  EXPECT_THROW(RunQsl(p), ScriptEnded);
  ASSERT_EQ(p.popups.open.size(), 1u);
  // The title is on screen row 5 and the label starts at column 17 of row 7.
  EXPECT_NE(s.RowText(5).find(" V I E W   1 X 3.5 "), std::string::npos);
  EXPECT_EQ(s.TextAt(17, 7, 25), "   To radio :      SP9ABC");
  EXPECT_EQ(s.TextAt(17, 12, 28), "   Vy 73 & GL de OPS - DL1AA");
  EXPECT_EQ(s.AttrAt(17, 7), 0x70);
  // A new run: the key closes the preview and the loop waits again.
  console.Press(kEnter, kEnter, F(6), 'x');
  RunScript();
  EXPECT_TRUE(p.popups.open.empty());
  // After the key the popup is gone and its area is cleared.
  EXPECT_EQ(s.TextAt(17, 7, 25), std::string(25, ' '));
}

TEST_F(QslTest, APrinterGetsOneJobOfControlStringAndLabel) {
  StartWith({Qso(1, "SP1X"), Qso(2, "SP9ABC")});
  console.Press(F(3), 'A', kEnter, kEnter, kEnter);
  RunScript();
  // The status row names the target and the port.
  EXPECT_EQ(console.screen().TextAt(3, 22, 22), "TARGET: PRINTER (LPT1)");
  ASSERT_EQ(lpt1->jobs.size(), 1u);
  // One job joins control string and label, without the CR LF that follows the control string in
  // the label file.
  EXPECT_EQ(lpt1->jobs[0], "\x1B\x40\x0F" + kSize0Label);
  // A printer job sounds a different tone from a write to the label file.
  EXPECT_EQ(console.Tones(), (std::vector<ScriptedConsole::Tone>{{200, 100}}));
}

// Three tries, each shown and answered with Esc, then the list again with
// the run's marks; the QSO keeps its own mark, as nothing was printed. Once
// the printer is mended the same QSO prints.
TEST_F(QslTest, APrinterNotReadyAfterThreeTriesReturnsToTheListWithTheMarksKept) {
  StartWith(Qsos(2));
  console.Press(F(3), 'A', kEnter, kEnter, 'Y');  // QSO 2 printed
  RunScript();
  ASSERT_EQ(lpt1->jobs.size(), 1u);
  // From here on the printer reports an error at every status query.
  lpt1->status = kPrinterIoError;
  console.Press(kUp, kEnter, 'Y', kEsc, kEsc, kEsc);
  More();
  EXPECT_EQ(lpt1->jobs.size(), 1u);
  // One status query for the first job and three for the failed tries.
  EXPECT_EQ(lpt1->asked, 1 + 3);
  // Four tones, all of the printer kind.
  EXPECT_EQ(console.Tones(), (std::vector<ScriptedConsole::Tone>(4, {200, 100})));
  EXPECT_TRUE(p.popups.open.empty());
  EXPECT_EQ(p.current, 1);
  EXPECT_EQ(p.log[0].MultMark.View(), "K");
  EXPECT_EQ(p.log[1].MultMark.View(), "-");
  EXPECT_EQ(ListRow(1).find("<--QSL"), std::string::npos) << ListRow(1);
  EXPECT_NE(ListRow(2).find("<--QSL"), std::string::npos) << ListRow(2);

  // With the printer ready again the same QSO prints as a second job and gets its mark.
  lpt1->status = kPrinterReady;
  console.Press(kEnter, 'Y');
  More();
  EXPECT_EQ(lpt1->jobs.size(), 2u);
  EXPECT_NE(ListRow(1).find("<--QSL"), std::string::npos) << ListRow(1);
}

TEST_F(QslTest, TheNotReadyBoxNamesThePrinterAndWhy) {
  // Set before the run, so the very first print fails.
  lpt1->status = kPrinterIoError;
  StartWith(Qsos(2));
  console.Press(F(3), 'A', kEnter, kEnter, 'Y');  // the box waits for Esc
  RunScript();
  // Row 13 holds the not-ready box, with the reason taken from the printer's status.
  EXPECT_NE(console.screen().RowText(13).find(" Printer error - recording: out of paper - Press"),
            std::string::npos)
      << console.screen().RowText(13);
}

TEST_F(QslTest, WhatIsWrongWithThePrinterNamesItAndTheReason) {
  StartWith(Qsos(2));
  RunScript();
  const struct {
    const char* what;
    std::function<void(QslProgram&)> set;
    std::string problem;
  } cases[] = {
      {"ready", [](QslProgram&) {}, ""},
      {"not ready", [](QslProgram& q) { static_cast<RecordingPrinter&>(*q.printers[0]).status = 0x30; },
       "recording: out of paper"},
      {"a missing device",
       [](QslProgram& q) { q.printers[0] = OpenPrinter("no-such-lp0"); },
       "no-such-lp0: No such file or directory"},
      {"no printer on LPT2",
       [](QslProgram& q) {
         // Port index 1 with an empty slot there; the text names it LPT2.
         q.printers[1].reset();
         q.settings.port = 1;
       },
       "LPT2: no printer set (ZELMOR_PRN2)"},
  };
  for (const auto& c : cases) {
    // Changes accumulate: each case starts from the state the one before left.
    c.set(p);
    // An empty string means nothing is wrong.
    EXPECT_EQ(PrinterProblem(p), c.problem) << c.what;
  }
}

// The port is asked for whenever LPT2 has a printer, with or without LPT1:
// the ports are counted up to the highest one set.
TEST_F(QslTest, APrinterOnLpt2AsksForThePort) {
  // Both iterations share one fixture; the second first removes LPT1.
  for (const bool withLpt1 : {true, false}) {
    if (!withLpt1) p.printers[0].reset();
    auto second = std::make_unique<RecordingPrinter>();
    // Kept as a raw pointer so its jobs can be read after ownership moves into p.printers.
    RecordingPrinter* lpt2 = second.get();
    p.printers[1] = std::move(second);
    StartWith(Qsos(2));
    // 'B' picks the second port in the port menu.
    console.Press(F(3), 'A', kEnter, 'B', kEnter, kEnter, 'Y');
    RunScript();
    EXPECT_EQ(console.screen().TextAt(3, 22, 22), "TARGET: PRINTER (LPT2)") << withLpt1;
    if (withLpt1) {
      // With both ports set, nothing goes to LPT1.
      EXPECT_TRUE(lpt1->jobs.empty());
    }
    EXPECT_EQ(lpt2->jobs.size(), 1u) << withLpt1;
  }
}

}  // namespace
}  // namespace zelmor::qsl::testing
