// The archived contest files picker over real directories.
#include "logger/commands/contest_picker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/console/scripted_console.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

// The start-up placement: columns 5-73 from row 3, title 11, frame 10.
constexpr int kX1 = 5, kY1 = 3, kX2 = 73;
constexpr int kInnerCol = kX1 + 1, kInnerRow = kY1 + 1;
constexpr std::uint8_t kFreeAttr = 12, kNameAttr = 14;

class ContestPickerTest : public InWorkDir {
 protected:
  int Show() {
    return ShowArchivedContests(console_, popups_, kX1, kY1, kX2, 19, "*.PAR", 11, 10);
  }
  static std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "C%04d", i);
    return name;
  }
  static void MakeContests(int n) {
    for (int i = 1; i <= n; ++i) Put(Name(i) + ".PAR", "");
  }
  // Text at a window position of the picker.
  std::string At(int x, int row, int len) const {
    return console_.screen().TextAt(kInnerCol + x - 1, kInnerRow + row - 1, len);
  }
  std::uint8_t AttrAt(int x, int row) const {
    return console_.screen().AttrAt(kInnerCol + x - 1, kInnerRow + row - 1);
  }
  // The free-space line on a row: right-aligned thousands of bytes.
  void ExpectFreeSpace(int row) const {
    const std::string line = At(2, row, 16);
    ASSERT_EQ(line.substr(8), " kB free") << line;
    const long shown = std::stol(line.substr(0, 8));
    // Other programs (parallel builds and tests) write to the disk meanwhile:
    // allow a few hundred megabytes; a wrong unit would be off a thousandfold.
    EXPECT_NEAR(static_cast<double>(shown), static_cast<double>(FreeBytes() / 1000), 500000.0);
    EXPECT_EQ(AttrAt(2, row), kFreeAttr);
  }
  std::string BottomEdge(int row) const { return console_.screen().TextAt(kX1, row, 1); }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console_{clock_};
  PopupStack popups_;
};

TEST_F(ContestPickerTest, NoContestsShowOnlyTheFreeSpace) {
  EXPECT_EQ(Show(), kY1 + 3);
  EXPECT_EQ(console_.screen().TextAt(27, kY1, 24), " ARCHIVED CONTEST FILES ");
  EXPECT_EQ(console_.screen().AttrAt(27, kY1), 11);
  EXPECT_EQ(console_.screen().AttrAt(kX1, kY1), 10);
  EXPECT_EQ(console_.screen().CharAt(kX1, kY1 + 2), 200) << "one inner row";
  ExpectFreeSpace(1);
  EXPECT_EQ(popups_.open.size(), 1u) << "the caller closes the popup";
}

TEST_F(ContestPickerTest, NamesFiveToARowWithoutExtension) {
  for (const char* name : {"TEST.PAR", "alpha.par", "B.PAR", "CW.PAR", "DX.PAR", "E.PAR", "F.PAR"}) Put(name, "");
  Put("TEST.LOG", "");
  Put("NOTES.TXT", "");
  EXPECT_EQ(Show(), kY1 + 5);
  const std::vector<std::pair<int, int>> places = {{3, 1}, {17, 1}, {31, 1}, {45, 1}, {59, 1}, {3, 2}, {17, 2}};
  const std::vector<std::string> sorted = {"B", "CW", "DX", "E", "F", "TEST", "alpha"};
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto [x, row] = places[i];
    EXPECT_EQ(At(x, row, static_cast<int>(sorted[i].size()) + 1), sorted[i] + " ") << i;
    EXPECT_EQ(AttrAt(x, row), kNameAttr);
  }
  EXPECT_EQ(At(31, 2, 10), std::string(10, ' '));
  ExpectFreeSpace(3);
  EXPECT_EQ(console_.screen().CharAt(kX1, kY1 + 4), 200);
}

TEST_F(ContestPickerTest, FiftyFiveFillElevenRows) {
  MakeContests(55);
  EXPECT_EQ(Show(), kY1 + 14);
  EXPECT_EQ(At(3, 1, 5), Name(1));
  EXPECT_EQ(At(59, 11, 5), Name(55));
  ExpectFreeSpace(12);
  EXPECT_EQ(console_.screen().CharAt(kX1, kY1 + 13), 200);
}

// Eleven rows of names make a page; the free-space line below them never
// shares its row with a name, also when the names just fill twelve rows.
TEST_F(ContestPickerTest, MoreThanFiftyFivePageWithAKeyBetween) {
  for (const int count : {56, 58, 60, 61}) {
    for (int i = 1; i <= count; ++i) Put(Name(i) + ".PAR", "");
    // Without a key the picker stands at its pause with the first 55 names.
    EXPECT_THROW(Show(), ScriptEnded) << count;
    EXPECT_EQ(At(3, 1, 5), Name(1)) << count;
    EXPECT_EQ(At(59, 11, 5), Name(55)) << count;
    ExpectFreeSpace(12);
    EXPECT_EQ(At(18, 12, 50), std::string(50, ' ')) << count;

    ClosePopup(console_.screen(), popups_);
    console_.Type(" ");
    EXPECT_EQ(Show(), kY1 + 14) << count;
    EXPECT_EQ(At(3, 1, 5), Name(56)) << count;
    EXPECT_EQ(At(3, 11, 5), "     ") << "the window was cleared for the second page";
    ExpectFreeSpace(12);
    EXPECT_EQ(At(18, 12, 50), std::string(50, ' ')) << count;
    ClosePopup(console_.screen(), popups_);
  }
}

TEST_F(ContestPickerTest, HundredsOfContestsAreAllShown) {
  // 300 names: five full pages and a sixth of 25, a key after each but the
  // last; a count kept in a byte would have sized the popup for 44.
  MakeContests(300);
  console_.Type("     ");
  EXPECT_EQ(Show(), kY1 + 14);
  EXPECT_EQ(console_.PendingKeys(), 0u);
  EXPECT_EQ(At(3, 1, 5), Name(276));
  EXPECT_EQ(At(59, 5, 5), Name(300));
  EXPECT_EQ(At(3, 6, 5), "     ");
  ExpectFreeSpace(12);
}

}  // namespace
}  // namespace zelmor::testing
