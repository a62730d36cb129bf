// The README's "Your first contest" followed in a real terminal with the
// keys it names: each step first finds its words in the README, so the
// walk-through cannot name a key the logger does not answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/tmux_session.h"
#include "tests/support/trace_file.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

// The section's text with the Markdown marks dropped and every run of
// white space made one blank, so a phrase may span the README's lines.
std::string Flatten(const std::string& text) {
  // The Markdown marks '*' and '`' are dropped before the blank check, so "**Ctrl-Enter**"
  // flattens to "Ctrl-Enter" and a phrase written plainly in Says still matches.
  std::string flat;
  for (char c : text) {
    if (c == '*' || c == '`') continue;
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    // A blank is kept only right after a non-blank, so leading white space vanishes and a run such
    // as " \n  " becomes one ' '. A trailing blank can remain: "F1 \n" gives "F1 ".
    if (blank && (flat.empty() || flat.back() == ' ')) continue;
    flat += blank ? ' ' : c;
  }
  return flat;
}

// Cuts from the "## Your first contest" heading to the next level-two heading. When none follows,
// find returns npos, npos minus start still exceeds the rest, and substr takes everything to the
// end. An empty result means the section is absent, which SetUp refuses.
std::string WalkThrough() {
  const std::string readme = ReadFile(std::string(ZELMOR_SOURCE_DIR) + "/README.md");
  const auto start = readme.find("## Your first contest");
  if (start == std::string::npos) return {};
  return Flatten(readme.substr(start, readme.find("\n## ", start + 1) - start));
}

// Counts every KEY event with value 1 in the whole trace since start, so callers compare against a
// count taken earlier rather than against zero.
int KeyDowns(const std::string& trace) {
  const auto events = ReadTrace(trace);
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [](const TraceEvent& e) { return e.line == "KEY" && e.value == 1; }));
}

class FirstContestE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("first-contest-e2e");
    trace_ = dir_ + "/trace.txt";
    walkThrough_ = WalkThrough();
    // A fatal failure in SetUp keeps gtest from running the test body, so no step runs against a
    // missing section.
    ASSERT_FALSE(walkThrough_.empty()) << "README.md has no \"Your first contest\"";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The README says it, in these words.
  void Says(const std::string& words) {
    // Both sides are flattened the same way, so the words given here may keep the README's
    // Markdown marks. EXPECT rather than ASSERT lets the walk-through go on and report every
    // phrase that changed.
    EXPECT_NE(walkThrough_.find(Flatten(words)), std::string::npos) << "the README no longer says: " << words;
  }
  void Enter(TmuxSession& s, const std::string& text) {
    s.Type(text);
    s.SendKeys({"Enter"});
  }
  bool WaitForKeyDowns(int atLeast, int timeoutMs = 5000) {
    // Polls every 50 ms: with the default 5000 ms that is 101 checks of the trace.
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
      if (KeyDowns(trace_) >= atLeast) return true;
      ::usleep(50'000);
    }
    return false;
  }
  // Keying has ended: the PTT is off and nothing changes for half a second.
  bool WaitForSilence(int timeoutMs = 30000) {
    // Each round reads the trace twice, 500 ms apart. It is silence only when no event arrived in
    // between and the last PTT and KEY states are both 0. With 30000 ms that is up to 61 rounds,
    // so the real wait can reach about 30.5 s.
    for (int waited = 0; waited <= timeoutMs; waited += 500) {
      const auto before = ReadTrace(trace_);
      ::usleep(500'000);
      const auto after = ReadTrace(trace_);
      if (after.size() == before.size() && LastTraced(after, "PTT") == 0 && LastTraced(after, "KEY") == 0) return true;
    }
    return false;
  }
  // The key is up and stays up.
  bool KeyStaysUp() {
    // Esc may land in the middle of an element, so this first waits up to 3 s for the key to come
    // up. Running out without the break is not itself a failure; the final check decides.
    for (int waited = 0; waited <= 3000; waited += 50) {
      if (LastTraced(ReadTrace(trace_), "KEY") == 0) break;
      ::usleep(50'000);
    }
    // The down count is taken once the key is up. Then, 300 ms later, there must be no new down
    // edge and no key held, so a CQ that resumes after a short gap fails.
    const int downs = KeyDowns(trace_);
    ::usleep(300'000);
    return LastTraced(ReadTrace(trace_), "KEY") == 0 && KeyDowns(trace_) == downs;
  }
  std::string dir_, trace_, walkThrough_;
};

TEST_F(FirstContestE2e, TheReadmeWalkThroughWorksAsWritten) {
  // The fixed clock at 14:05:30 is what makes the logged rows below show the time 1405.
  auto env = FakeTimeEnv("2026-12-16 14:05:30");
  env.emplace_back("ZELMOR_COM1", "virtual");
  env.emplace_back("ZELMOR_TRACE", trace_);
  // No contest name is passed, so the logger opens at the name prompt the README describes.
  TmuxSession s(BuiltProgram("zelmor"), dir_, env);

  // 1. Start.
  Says("`zelmor` lists the contests there and asks for a name: type one of up to 8 letters or digits and press Enter");
  Says("the contest's files are named in upper case after it");
  ASSERT_TRUE(s.WaitForText("Enter file name (max. 8 char) :")) << s.Dump();
  // Typed in lower case: the panel then shows FIRST, and the files are FIRST.LOG, FIRST.CBR and so
  // on, upper case as the README says.
  Enter(s, "first");

  // 2. The set-up screen.
  Says("Type your call and press Enter");
  ASSERT_TRUE(s.WaitForText("C  A  L  L      :")) << s.Dump();
  Enter(s, "dl1abc");
  Says("pick the mode with its digit (1 CW, 2 SSB, 3 MIX) and Enter");
  ASSERT_TRUE(s.WaitForText(" M O D E ")) << s.Dump();
  Enter(s, "1");
  ASSERT_TRUE(s.WaitForRow(7, "CW")) << s.Dump();
  Says("type the operator's name, the home and the portable address, each with Enter");
  Enter(s, "hans");
  Enter(s, "berlin");
  // An empty Enter leaves the portable address blank.
  Enter(s, "");
  Says("pick the class (1 SOSB, 2 SOMB, 3 MOMB) and Enter, then the CW port with Enter");
  ASSERT_TRUE(s.WaitForText(" C L A S S ")) << s.Dump();
  Enter(s, "2");
  ASSERT_TRUE(s.WaitForText(" CW PORT ")) << s.Dump();
  EXPECT_TRUE(s.WaitForText("1. COM1")) << s.Dump();
  // Enter with nothing typed accepts the offered port. COM1 is listed because ZELMOR_COM1 is set
  // to virtual.
  Enter(s, "");
  Says("When \"Ctrl/Enter to accept...\" shows, press **Ctrl-Enter**, or **Ctrl-J**");
  ASSERT_TRUE(s.WaitForText("SOMB          Ctrl/Enter to accept...")) << s.Dump();
  // C-j is the Ctrl-J the README offers as the alternative to Ctrl-Enter.
  s.SendKeys({"C-j"});

  // 3. Help and clock.
  Says("The help pages come first: Esc closes them. Then \"GMT OK?\" shows the UTC time and date: Enter twice accepts them.");
  ASSERT_TRUE(s.WaitForText(" H E L P ")) << s.Dump();
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText(" GMT OK? ")) << s.Dump();
  s.SendKeys({"Enter", "Enter"});
  ASSERT_TRUE(s.WaitForText("STATISTICS")) << s.Dump();
  EXPECT_TRUE(s.WaitForRow(4, "F I L E   :   FIRST")) << s.Dump();

  // 4. Log a QSO.
  Says("a CW contest starts in CW, and the mode changes with Alt-F4 (CW) or Alt-F3 (SSB)");
  ASSERT_TRUE(s.WaitForRow(10, "599 599      CW")) << s.Dump();
  s.SendKeys({"M-F3"});
  ASSERT_TRUE(s.WaitForRow(10, "59  59       SSB")) << s.Dump();
  s.SendKeys({"M-F4"});
  ASSERT_TRUE(s.WaitForRow(10, "599 599      CW")) << s.Dump();
  Says("Type the call, press Space to jump to the province (Enter walks through the two reports instead), "
       "type the province letter and press Enter");
  s.Type("sp9abc");
  s.SendKeys({"Space"});
  Enter(s, "k");
  ASSERT_TRUE(s.WaitForRow(10, "   1 1405 SP9ABC         20  599 599  K   CW    3   K")) << s.Dump();
  // Each QSO is one 54-byte record in FIRST.LOG, so this single QSO is already on disk before the
  // quit.
  EXPECT_EQ(fs::file_size(dir_ + "/FIRST.LOG"), 54u) << "the QSO is on disk";
  EXPECT_TRUE(s.WaitForText("SUM    1   1    3")) << s.Dump();

  // 5. Send CW.
  Says("F1 sends the CQ");
  s.SendKeys({"F1"});
  ASSERT_TRUE(WaitForKeyDowns(1)) << "F1 keyed nothing";
  Says("Esc stops sending at once");
  s.SendKeys({"Escape"});
  EXPECT_TRUE(KeyStaysUp()) << "Esc left the CQ running";
  Says("with the call typed, **Insert** sends the call and the exchange");
  // The trace still holds the CQ's key-downs, so Insert is measured against this baseline.
  const int beforeInsert = KeyDowns(trace_);
  s.Type("sp5xyz");
  s.SendKeys({"Insert"});
  EXPECT_TRUE(WaitForKeyDowns(beforeInsert + 1)) << "Insert keyed nothing";
  Says("**+** instead of Enter on the province logs the QSO and sends the thanks");
  s.SendKeys({"Space"});
  // The '+' closes the province field in place of Enter.
  s.Type("b+");
  ASSERT_TRUE(s.WaitForRow(11, "   2 1405 SP5XYZ         20  599 599  B   CW    3   B")) << s.Dump();
  // The thanks is queued behind the exchange: both end with the PTT off.
  EXPECT_TRUE(WaitForSilence()) << "the exchange and the thanks did not end";

  // 6. Switch the call database on.
  Says("Type `DBASE` and Enter: the panel shows \"D B A S E :  ON\"");
  Enter(s, "dbase");
  ASSERT_TRUE(s.WaitForRow(4, "D B A S E :  ON")) << s.Dump();
  Says("each new call logged is learnt into `SP_CALL.DAT`");
  s.Type("sp7new");
  s.SendKeys({"Space"});
  Enter(s, "c");
  ASSERT_TRUE(s.WaitForRow(12, "   3 1405 SP7NEW")) << s.Dump();
  EXPECT_TRUE(s.WaitForText("DB SIZE       1")) << s.Dump();

  // 7. Export Cabrillo.
  Says("Type `PRINTLOG` and Enter, answer the questions (rig, power, antenna, operators, club, lines per page), "
       "each with Enter: \"CABRILLO LOG OK -> NAME.CBR !\"");
  Enter(s, "printlog");
  // Six answers in the README's order: rig, power, antenna, operators, club and lines per page
  // (60).
  for (const char* answer : {"IC-7300", "100", "DIPOLE", "DL1ABC", "DARC", "60"}) Enter(s, answer);
  ASSERT_TRUE(s.WaitForText("CABRILLO LOG OK -> FIRST.CBR !")) << s.Dump();
  const std::string cabrillo = ReadFile(dir_ + "/FIRST.CBR");
  EXPECT_NE(cabrillo.find("CALLSIGN: DL1ABC"), std::string::npos) << cabrillo;
  for (const char* call : {"SP9ABC", "SP5XYZ", "SP7NEW"}) EXPECT_NE(cabrillo.find(call), std::string::npos) << call;
  EXPECT_TRUE(fs::exists(dir_ + "/FIRST.FIL"));

  // 8. Quit.
  Says("Alt-X and Y saves everything and leaves");
  s.SendKeys({"M-x"});
  ASSERT_TRUE(s.WaitForText("Are you sure ?")) << s.Dump();
  s.Type("y");
  EXPECT_EQ(s.WaitForExit(), 0);
  // Three QSOs of 54 bytes each, 162 bytes: the typed commands DBASE and PRINTLOG added no
  // records.
  EXPECT_EQ(fs::file_size(dir_ + "/FIRST.LOG"), 3u * 54u);
  EXPECT_NE(ReadFile(dir_ + "/SP_CALL.DAT").find("SP7NEW        C"), std::string::npos);
  const auto events = ReadTrace(trace_);
  // The last traced KEY and PTT states must both be 0 after the quit, so leaving released both
  // lines.
  EXPECT_EQ(LastTraced(events, "KEY"), 0);
  EXPECT_EQ(LastTraced(events, "PTT"), 0);
}

}  // namespace
}  // namespace zelmor::testing
