// The partial list from the calls active in contests: the real logger in a
// real terminal with the MASTER.SCP of Debian's hamradio-files package.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "logger/core/scp_file.h"
#include "tests/e2e/logger_in_terminal.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

class PartialScpE2e : public LoggerInTerminal {
 protected:
  void SetUp() override {
    if (::access(std::string(kSystemScpFile).c_str(), R_OK) != 0)
      GTEST_SKIP() << kSystemScpFile << " is missing: install hamradio-files (make deps does)";
    LoggerInTerminal::SetUp();
  }
};

// The 16 Polish calls of the file that hold "3Z", sorted, four columns of
// seven from column 3 of row 19.
TEST_F(PartialScpE2e, TwoCharactersListTheFilesCallsWithAnEmptyLog) {
  auto s = StartLogger();
  s->Type("3z");
  ASSERT_TRUE(s->WaitForRow(19, "  3Z0J          3Z70FI        SP3ZHC")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(20, "  3Z0X          3Z75ZSL       SP3ZHP")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(25, "  3Z6V          SP3ZAC")) << s->Dump();
  // In light cyan on blue: the file's calls, not the log's.
  EXPECT_NE(s->ScreenWithEscapes().find("3Z0J"), std::string::npos);
}

TEST_F(PartialScpE2e, ACallWithOneWrongLetterShowsTheRightOne) {
  auto s = StartLogger();
  s->Type("sp9bcx");
  ASSERT_TRUE(s->WaitForRow(19, "  SP9BCH")) << s->Dump();
  EXPECT_EQ(s->Screen()[19].substr(0, 61).find_first_not_of(' '), std::string::npos) << s->Dump();  // the only one
}

TEST_F(PartialScpE2e, TheScpCommandSwitchesTheSourcesAndTheContestKeepsTheSetting) {
  auto s = StartLogger();
  ASSERT_TRUE(s->WaitForRow(4, "SCP : ON")) << s->Dump();
  s->Type("scp");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(4, "SCP : OFF")) << s->Dump();
  // Off, an empty log gives no list: the panel keeps what it showed.
  s->Type("3z");
  ASSERT_TRUE(s->WaitForRow(10, "      1      3Z  ")) << s->Dump();
  EXPECT_EQ(s->Screen()[18].find("3Z0J"), std::string::npos) << s->Dump();
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
  const std::string par = ReadFile(dir_ + "/TEST.PAR");
  EXPECT_EQ(par.substr(par.size() - 9), "SCP=OFF\r\n");

  auto again = StartLogger();
  EXPECT_TRUE(again->WaitForRow(4, "SCP : OFF")) << again->Dump();
}


// Whatever ZELMOR_SCP names, the main screen comes at once and a polite
// kill ends the logger: a FIFO without a writer, an endless device, a file
// far larger than any real one (a notice each), and a big file of Polish
// calls (read after the main screen).
TEST(PartialScpSourcesE2e, TheMainScreenComesAtOnceAndSigtermEndsTheLogger) {
  const std::string dir = MakeTempDir("scp-sources-e2e");
  WriteFile(dir + "/TEST.PAR", ContestFileText(TestStation()));
  ASSERT_EQ(::mkfifo((dir + "/FIFO.SCP").c_str(), 0600), 0);
  WriteFile(dir + "/HUGE.SCP", "SP9AA\n");
  ASSERT_EQ(::truncate((dir + "/HUGE.SCP").c_str(), static_cast<off_t>(kScpMaxBytes) + 1), 0);
  {
    std::string calls;
    for (int i = 0; calls.size() < (std::size_t{16} << 20); ++i) calls += "SP" + std::to_string(i) + "X\n";
    WriteFile(dir + "/BIG.SCP", calls);
  }
  const struct {
    std::string file, notice;
  } cases[] = {
      {dir + "/FIFO.SCP", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir + "/HUGE.SCP", "larger than 64 MB"},
      {dir + "/BIG.SCP", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto started = std::chrono::steady_clock::now();
    auto env = FakeTimeEnv("2026-12-16 14:05:30");
    env.emplace_back("ZELMOR_SCP", c.file);
    TmuxSession s(BuiltProgram("zelmor") + " test", dir, env);
    ASSERT_TRUE(s.WaitForText("STATISTICS")) << s.Dump();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // The setting and the path from its start, the reason whole.
    if (!c.notice.empty()) {
      EXPECT_TRUE(s.WaitForText("ZELMOR_SCP=" + c.file.substr(0, 15))) << s.Dump();
      EXPECT_TRUE(s.WaitForText(c.notice + "; not read.")) << s.Dump();
    }
    ::kill(s.PanePid(), SIGTERM);
    EXPECT_EQ(s.WaitForExit(), 0) << s.Dump();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelmor::testing
