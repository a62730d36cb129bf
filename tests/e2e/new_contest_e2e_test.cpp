// A newcomer in an empty directory: the contest picker, a new name, the
// set-up screen, the help and the clock check, then the first QSO; and the
// way out of the set-up screen without a contest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory, removed at teardown, so the checks of its contents
// see only what zelmor wrote there.
class NewContestE2e : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("new-contest-e2e"); }
  void TearDown() override { fs::remove_all(dir_); }

  // zelmor with the wall clock pinned and one virtual port of each kind.
  std::unique_ptr<TmuxSession> Start(const std::string& args = "") {
    // The wall clock is pinned through FakeTimeEnv, so the clock check below shows a known time
    // and date; COM1 and LPT1 are set up as virtual ports.
    auto env = FakeTimeEnv("2026-12-16 14:05:30");
    env.emplace_back("ZELMOR_COM1", "virtual");
    env.emplace_back("ZELMOR_LPT1", "virtual");
    // `args` is appended after a space only when it is not empty.
    return std::make_unique<TmuxSession>(BuiltProgram("zelmor") + (args.empty() ? "" : " " + args), dir_, env);
  }
  // Polls every 50 ms, up to timeoutMs, until the row exists and lacks `text`. Returns false if
  // the row never appears or keeps the text the whole time. Rows count from 1.
  static bool RowLacks(TmuxSession& s, int row, const std::string& text, int timeoutMs = 3000) {
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
      auto rows = s.Screen();
      if (row - 1 < static_cast<int>(rows.size()) && rows[row - 1].find(text) == std::string::npos) return true;
      ::usleep(50'000);
    }
    return false;
  }
  std::string dir_;
};

// This is the picker's name prompt, matched on row 6.
constexpr const char* kPrompt = "    Enter file name (max. 8 char) : ";

TEST_F(NewContestE2e, FromAnEmptyDirectoryToTheFirstQso) {
  auto s = Start();
  ASSERT_TRUE(s->WaitForText(" ARCHIVED CONTEST FILES ")) << s->Dump();
  ASSERT_TRUE(s->WaitForRow(6, kPrompt)) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(4, " kB free")) << s->Dump();

  // A name with a point is refused and asked for again on the same row.
  s->Type("AB.C");
  ASSERT_TRUE(s->WaitForRow(6, "AB.C")) << s->Dump();
  s->SendKeys({"Enter"});
  // The refused name must disappear from the row before the prompt is checked again.
  ASSERT_TRUE(RowLacks(*s, 6, "AB.C")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(6, kPrompt)) << s->Dump();

  s->Type("newc");
  s->SendKeys({"Enter"});
  // The name was typed as "newc"; the set-up screen shows it in upper case, as NEWC.
  ASSERT_TRUE(s->WaitForText("C  A  L  L      :")) << s->Dump();
  // Typed in lower case, spelt as every notice names it.
  EXPECT_TRUE(s->WaitForRow(18, "FILE NAME  :  NEWC.LOG  &  NEWC.PAR")) << s->Dump();

  s->Type("sp9new");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText(" M O D E ")) << s->Dump();
  // Choosing 2 gives SSB, which row 7 then shows.
  s->Type("2");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(7, "SSB")) << s->Dump();
  s->Type("jan kowalski");
  s->SendKeys({"Enter"});
  s->Type("krakow");
  s->SendKeys({"Enter", "Enter"});
  ASSERT_TRUE(s->WaitForText(" C L A S S ")) << s->Dump();
  // Down then Enter picks the second entry of the class list.
  s->SendKeys({"Down", "Enter"});
  ASSERT_TRUE(s->WaitForText(" CW PORT ")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(11, "1. COM1")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(12, "2. LPT1")) << s->Dump();
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(15, "SOMB          Ctrl/Enter to accept...")) << s->Dump();
  // C-j sends the Ctrl/Enter that accepts the set-up screen.
  s->SendKeys({"C-j"});

  // The help pages come first for a new contest.
  ASSERT_TRUE(s->WaitForText(" H E L P ")) << s->Dump();
  EXPECT_TRUE(s->WaitForText("C O M M A N D S")) << s->Dump();
  // The .PAR file already exists while the help is showing, with CRLF line endings and the call,
  // name and place in upper case.
  EXPECT_EQ(ReadFile(dir_ + "/NEWC.PAR"),
            "SP9NEW\r\nSSB\r\nJAN KOWALSKI\r\nKRAKOW\r\n\r\nSOMB\r\n890\r\n"
            "+CQ SP SP9NEW SP9NEW\r\n+%2 -%3\r\n+TU -SP9NEWSP\r\nSP9NEW\r\n%1\r\nQRZ? SP9NEW\r\nRST?\r\nCL?\r\n"
            "SRI QSO B4 \r\n%1#### +%4 %2 -%3\r\n\r\n\r\n0\r\n0\r\nFALSE\r\nSCP=ON\r\n");
  s->SendKeys({"Escape"});

  // Then the clock check; the time typed there is the QSOs' time.
  ASSERT_TRUE(s->WaitForText(" GMT OK? ")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(4, "TIME : 1405")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(5, "DATE : 161226")) << s->Dump();
  // This overwrites the time shown; the QSO below is logged at the typed time, not at the pinned
  // clock.
  s->Type("1230");
  s->SendKeys({"Enter", "Enter"});
  ASSERT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
  // The clock check's TIME row must be gone from the screen.
  ASSERT_TRUE(RowLacks(*s, 4, "TIME : ")) << s->Dump();
  s->Type("sp5abc");
  s->SendKeys({"Enter", "Enter", "Enter"});
  s->Type("k");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(10, "   1 1230 SP5ABC         20  59  59   K   SSB   3   K")) << s->Dump();
  const std::string log = ReadFile(dir_ + "/NEWC.LOG");
  // The .LOG holds this one QSO in 54 bytes, and the date and time fields are checked at offset 5.
  ASSERT_EQ(log.size(), 54u);
  EXPECT_EQ(log.substr(5, 12), "\x06" "161226\x04" "1230");

  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
  // No file in the directory may keep the lower-case name as it was typed.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("newc"), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::exists(dir_ + "/NEWC.PAR"));
  EXPECT_TRUE(fs::exists(dir_ + "/NEWC.LOG"));
}

TEST_F(NewContestE2e, EscInTheSetupScreenLeavesNoContest) {
  // Two ways of naming the contest: typed at the prompt, or given on the command line, in which
  // case no prompt is shown.
  struct Case {
    const char* what;
    std::string args, name, fileLine;
  } cases[] = {{"a prompted name", "", "fresh", "FILE NAME  :  FRESH.LOG  &  FRESH.PAR"},
               {"a name on the command line", "gone", "", "FILE NAME  :  GONE.LOG  &  GONE.PAR"}};
  for (const Case& c : cases) {
    auto s = Start(c.args);
    if (!c.name.empty()) {
      ASSERT_TRUE(s->WaitForRow(6, kPrompt)) << s->Dump();
      s->Type(c.name);
      s->SendKeys({"Enter"});
    }
    ASSERT_TRUE(s->WaitForRow(18, c.fileLine)) << c.what << "\n" << s->Dump();
    s->Type("sp9abc");
    s->SendKeys({"Enter"});
    ASSERT_TRUE(s->WaitForText(" M O D E ")) << s->Dump();
    // Enter keeps the default mode, which row 7 shows as CW.
    s->SendKeys({"Enter"});
    ASSERT_TRUE(s->WaitForRow(7, "CW")) << s->Dump();
    // Escape in the set-up screen quits with status 0 and leaves the directory empty, with neither
    // a .PAR nor a .LOG.
    s->SendKeys({"Escape"});
    EXPECT_EQ(s->WaitForExit(), 0) << c.what;
    EXPECT_TRUE(s->WaitForText("Program aborted by user...")) << c.what << "\n" << s->Dump();
    EXPECT_TRUE(fs::is_empty(dir_)) << c.what;
  }
}

}  // namespace
}  // namespace zelmor::testing
