// The log picker, the loader and the nine-row list: navigation, search,
// the empty log and the ways the run stops.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "lib/console/key_codes.h"
#include "qslprint/operator_file.h"
#include "qslprint/qso_list.h"
#include "tests/qslprint/qsl_fixture.h"

namespace zelmor::qsl::testing {
namespace {

using namespace zelmor::keys;

TEST_F(QslTest, ThreeQsosSitOnTheFirstRowsAndTheCursorStopsAtBothEnds) {
  StartWith(Qsos(3));
  RunScript();
  EXPECT_EQ(Nr(1), "   1 ");
  EXPECT_EQ(Nr(3), "   3 ");
  EXPECT_EQ(ListRow(4), std::string(77, ' '));
  // After loading, the last QSO is current and the cursor rests on its row.
  EXPECT_EQ(p.current, 3);
  EXPECT_EQ(CursorListRow(), 3);
  // The row shows every field at its column.
  EXPECT_EQ(ListRow(3).substr(0, 70),
            "      3   03-06-97  1512  SPDXYZ           599  579  20   CW          ");

  // Down on the last QSO leaves it current.
  console.Press(kDown);
  More();
  EXPECT_EQ(p.current, 3);
  console.Press(kUp, kUp);
  More();
  EXPECT_EQ(p.current, 1);
  // The first QSO is now on list row 1; a further Up changes nothing.
  EXPECT_EQ(p.listRow, 1);
  EXPECT_EQ(Nr(1), "   1 ");
  console.Press(kUp);
  More();
  EXPECT_EQ(p.current, 1);
  EXPECT_EQ(CursorListRow(), 1);
}

TEST_F(QslTest, ThirtyQsosShowTheLastNineAndPgUpScrollsOnceTheTopIsPassed) {
  StartWith(Qsos(30));
  RunScript();
  // With more than nine QSOs the window shows the last nine, 22 to 30, with the cursor on the
  // bottom row.
  EXPECT_EQ(Nr(1), "  22 ");
  EXPECT_EQ(Nr(9), "  30 ");
  EXPECT_EQ(CursorListRow(), 9);

  // PgUp goes nine QSOs back, from 30 to 21; 21 is above the window's top, 22, so the window
  // scrolls to start at 21 and the cursor moves to row 1.
  console.Press(kPgUp);
  More();
  EXPECT_EQ(p.current, 21);
  EXPECT_EQ(Nr(1), "  21 ");
  EXPECT_EQ(Nr(9), "  29 ");
  EXPECT_EQ(CursorListRow(), 1);
}

TEST_F(QslTest, HomeAndEndWalkToTheEnds) {
  StartWith(Qsos(30));
  // Home is queued before the run, so it acts as soon as the list appears.
  console.Press(kHome);
  RunScript();
  EXPECT_EQ(p.current, 1);
  EXPECT_EQ(Nr(1), "   1 ");
  console.Press(kEnd);
  More();
  EXPECT_EQ(p.current, 30);
  EXPECT_EQ(Nr(9), "  30 ");
}

// QSO 60's call holds "12", QSO 12 has the number, QSO 112 neither.
std::string CallFor(int k) { return k == 60 ? "SM12AB" : std::string("SP") + static_cast<char>('A' + k % 26) + "X"; }

// The search starts from QSO 120 and goes upward.
TEST_F(QslTest, SearchFor12StopsAtTheNearestNumberOrCallAboveAndF5GoesOn) {
  StartWith(Qsos(120, CallFor));
  console.Press(F(4));
  console.Type("12\r");
  RunScript();
  // QSO 112 is passed because the number is compared whole, and QSO 60 stops the search because
  // its call holds "12".
  EXPECT_EQ(p.current, 60);
  const Screen& s = console.screen();
  // The mark right behind the call.
  EXPECT_EQ(s.CharAt(2 + 26 + 6, p.listRow + 1), 17);
  EXPECT_EQ(s.AttrAt(2 + 26 + 6, p.listRow + 1) & 0x0F, 13);
  EXPECT_EQ(CursorListRow(), p.listRow);

  console.Press(F(5));
  More();
  EXPECT_EQ(p.current, 12);
  // The search text is kept, so F5 repeats it from the current QSO.
  EXPECT_EQ(p.searchText, "12");
  console.Press(F(5));
  More();
  // With no match above QSO 12, the next F5 ends on QSO 1.
  EXPECT_EQ(p.current, 1);
}

TEST_F(QslTest, AMatchOnTheFirstQsoIsMarkedToo) {
  StartWith({Qso(1, "SP1FIRST"), Qso(2, "SP2B"), Qso(3, "SP3C")});
  console.Press(F(4));
  // Lower-case "first" finds "SP1FIRST", so the search ignores case.
  console.Type("first\r");
  RunScript();
  EXPECT_EQ(p.current, 1);
  // "SP1FIRST" has eight characters, and list row 1 is screen row 2.
  EXPECT_EQ(console.screen().CharAt(2 + 26 + 8, 2), 17);
}

TEST_F(QslTest, ALabelFileThatCannotBeCreatedEndsInTheRunTimeErrorReport) {
  // A directory already named TEST.QSL keeps the label file from being created.
  std::filesystem::create_directory("TEST.QSL");
  StartWith(Qsos(2));
  const QslStop stop = RunQsl(p);
  EXPECT_EQ(stop.file, "TEST.QSL");
  EXPECT_EQ(stop.error, EISDIR);
  // The stop carries the file name and errno but no message lines.
  EXPECT_TRUE(stop.lines.empty());
}

TEST_F(QslTest, AnEmptySearchWalksToTheFirstQso) {
  StartWith(Qsos(30));
  console.Press(F(4));
  console.Type("\r");
  RunScript();
  EXPECT_EQ(p.current, 1);
  EXPECT_EQ(Nr(1), "   1 ");
}

TEST_F(QslTest, WithAnEmptyLogEnterAndF6DoNothing) {
  StartWith({});
  // Every key here would otherwise move, open a popup or print; on an empty log none of them does.
  console.Press(kEnter, F(6), kUp, kDown, kPgUp, kHome, F(4));
  console.Type("SP\r");
  console.Press(F(5));
  RunScript();
  EXPECT_EQ(p.current, 0);
  EXPECT_TRUE(p.popups.open.empty());
  // The label file is still created, empty, and no tone sounds.
  EXPECT_EQ(Get("TEST.QSL"), "");
  EXPECT_TRUE(console.Tones().empty());
}

TEST_F(QslTest, ALogOfMoreThan7000RecordsAndATornLastRecordLoadWhole) {
  std::string bytes = LogBytes(Qsos(7005));
  // The 20 bytes after the last full record are dropped and every full record is kept, more than
  // 7000 of them.
  bytes += std::string(20, 'T');  // the logger was killed mid-write
  Put("OPS.USR", kOpsFile);
  Put("TEST.LOG", bytes);
  console.Press(kEnter, kEnter);
  RunScript();
  EXPECT_EQ(p.Count(), 7005);
  EXPECT_EQ(p.current, 7005);
  EXPECT_EQ(Nr(9), "7005 ");
  // The default calls take their letter from the QSO number modulo 26.
  EXPECT_EQ(p.log.back().Call, "SP" + std::string(1, static_cast<char>('A' + 7005 % 26)) + "XYZ");
}

TEST_F(QslTest, LogsAreListedInNameOrderAndOnly22OfThem) {
  // Creates ALOG to YLOG in reverse order; TOOLONGNAME.LOG would sort before ULOG, yet the 22
  // names run from ALOG to VLOG without it.
  for (int i = 24; i >= 0; --i) Put(std::string(1, static_cast<char>('A' + i)) + "LOG.log", "");
  Put("TOOLONGNAME.LOG", "");
  const FileNames list = ListFiles("LOG");
  ASSERT_EQ(list.names.size(), 22u);
  EXPECT_EQ(list.names.front(), "ALOG");
  EXPECT_EQ(list.names.back(), "VLOG");
  EXPECT_TRUE(list.more);

  Put("OPS.USR", kOpsFile);
  // V picks VLOG from the picker.
  console.Press(kEnter, 'V', kEnter);
  RunScript();
  EXPECT_EQ(p.logFileName, "VLOG.LOG");
  EXPECT_EQ(p.labelFileName, "VLOG.QSL");
  // An empty log still gets an empty label file named after it.
  EXPECT_EQ(Get("VLOG.QSL"), "");
}

TEST_F(QslTest, ALogNamedInLowerCaseGetsAnUpperCaseLabelFile) {
  Put("mylog.log", "");
  Put("OPS.USR", kOpsFile);
  console.Press(kEnter, kEnter);
  RunScript();
  EXPECT_EQ(p.labelFileName, "MYLOG.QSL");
  EXPECT_TRUE(std::filesystem::exists("MYLOG.QSL"));
  // The whole label file name is upper-cased, not just its extension.
  EXPECT_FALSE(std::filesystem::exists("mylog.QSL"));
}

TEST_F(QslTest, TheRunStopsWithItsMessages) {
  struct Case {
    bool withLog;
    std::vector<KeyCode> keys;
    std::vector<std::string> lines;
  };
  // Cases: no log; Esc in the log picker; quitting with y; n, then Esc and Enter at the quit
  // question; F1 then Esc.
  const std::vector<Case> cases = {
      {false, {kEnter}, {"No log file exists.", "ZELMORQSL ver 1.0"}},
      {true, {kEnter, kEsc}, {"No log file selected.", "ZELMORQSL ver 1.0"}},
      {true, {kEnter, kEnter, kEsc, 'y'}, {" ZELMOR-QSL ver 1.0"}},
      {true, {kEnter, kEnter, kEsc, 'n', kEsc, kEnter}, {" ZELMOR-QSL ver 1.0"}},
      {true, {kEnter, kEnter, F(1), kEsc}, {"No log file selected.", "ZELMORQSL ver 1.0"}},
  };
  for (const auto& c : cases) {
    // Each case runs a fresh program on the same console; PendingKeys being 0 shows each case used
    // up every key it queued.
    QslProgram program(console);
    Put("OPS.USR", kOpsFile);
    if (c.withLog) Put("TEST.LOG", LogBytes(Qsos(2)));
    for (KeyCode k : c.keys) console.Press(k);
    EXPECT_EQ(RunQsl(program).lines, c.lines);
    EXPECT_EQ(console.PendingKeys(), 0u);
    // Removing the log keeps the next case that runs without one from finding it.
    std::remove("TEST.LOG");
  }
}

}  // namespace
}  // namespace zelmor::qsl::testing
