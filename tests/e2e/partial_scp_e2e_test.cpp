// The partial list from the calls active in contests: the real logger in a
// real terminal with the MASTER.SCP of Debian's hamradio-files package.
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace zelmor::testing
