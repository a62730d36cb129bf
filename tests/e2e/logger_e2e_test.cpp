// The logger as an operator meets it: the real program in a real terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "logger/core/contest_file.h"
#include "logger/core/qso_record.h"
#include "tests/e2e/logger_in_terminal.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

class LoggerE2e : public LoggerInTerminal {
 protected:
  static void LogQso(TmuxSession& s, const std::string& call, const std::string& province) {
    s.Type(call);
    s.SendKeys({"Enter", "Enter", "Enter"});
    s.Type(province);
    s.SendKeys({"Enter"});
  }
  QsoRecord Record(int n) {
    const std::string log = ReadFile(dir_ + "/TEST.LOG");
    QsoRecord r;
    if (log.size() >= static_cast<std::size_t>(n) * 54) std::memcpy(&r, log.data() + (n - 1) * 54, 54);
    return r;
  }
};

TEST_F(LoggerE2e, LogsQsosQuitsAndShowsThemAgain) {
  {
    auto s = StartLogger();
    LogQso(*s, "sp9abc", "k");
    LogQso(*s, "SP9ABC", "K");  // a duplicate: logged with 0 points
    s->SendKeys({"M-F1"});      // 20 m up to 15 m
    LogQso(*s, "SP5XYZ", "M");
    ASSERT_TRUE(s->WaitForRow(12, "   3 1405 SP5XYZ         15  59  59   M   SSB   3   M")) << s->Dump();
    EXPECT_TRUE(s->WaitForRow(10, "   1 1405 SP9ABC         20  59  59   K   SSB   3   K")) << s->Dump();
    EXPECT_TRUE(s->WaitForRow(11, "   2 1405 SP9ABC         20  59  59   K   SSB   0")) << s->Dump();
    EXPECT_TRUE(s->WaitForRow(14, "SUM    3   2    6")) << s->Dump();
    EXPECT_TRUE(s->WaitForRow(19, "SCORE          12")) << s->Dump();
    const std::string log = ReadFile(dir_ + "/TEST.LOG");
    ASSERT_EQ(log.size(), 3u * 54u);
    EXPECT_EQ(log.substr(0, 54),
              std::string("\x04   1\x06" "161226\x04" "1405\x03" "20 \x06SP9ABC\0\0\0\0\0\0\0\0\x03" "59 \x03" "59 "
                          "\x01K\0\x03SSB\x01K\x03", 54));
    EXPECT_EQ(Record(2).Points, 0);
    EXPECT_EQ(Record(3).Band.View(), "15 ");
    s->SendKeys({"M-x"});
    ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
    s->Type("y");
    EXPECT_EQ(s->WaitForExit(), 0);
    EXPECT_EQ(ReadFile(dir_ + "/SP_CALL.DAT"), "SP9ABC        K\r\nSP5XYZ        M\r\n");
  }
  auto s = StartLogger();
  EXPECT_TRUE(s->WaitForRow(12, "   3 1405 SP5XYZ")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(13, "   4")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(14, "SUM    3   2    6")) << s->Dump();
}

TEST_F(LoggerE2e, EveryCommittedQsoSurvivesAKill) {
  auto s = StartLogger();
  for (int i = 1; i <= 5; ++i) LogQso(*s, "SP" + std::to_string(i) + "KILL", "W");
  ASSERT_TRUE(s->WaitForRow(15, "   6")) << s->Dump();
  s->Type("SP6HALF");  // typed, not committed
  ASSERT_TRUE(s->WaitForRow(15, "SP6HALF")) << s->Dump();
  ::kill(s->PanePid(), SIGKILL);
  s->WaitForExit();
  const std::string log = ReadFile(dir_ + "/TEST.LOG");
  ASSERT_EQ(log.size(), 5u * 54u);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Record(i).Call.View(), "SP" + std::to_string(i) + "KILL");
}

TEST_F(LoggerE2e, SigtermSavesLikeAConfirmedQuit) {
  auto s = StartLogger();
  LogQso(*s, "SP7TERM", "R");
  ASSERT_TRUE(s->WaitForRow(11, "   2")) << s->Dump();
  ::kill(s->PanePid(), SIGTERM);
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(ReadFile(dir_ + "/SP_CALL.DAT"), "SP7TERM       R\r\n");
  EXPECT_EQ(ReadFile(dir_ + "/TEST.LOG").size(), 54u);
}

// Runs the program without a terminal; its exit status and stderr.
std::pair<int, std::string> RunPlain(const std::string& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir + "' && " + BuiltProgram("zelmor") + " " + args + " </dev/null 2>&1 >/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string err;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) err += buf;
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST_F(LoggerE2e, RefusesWhatItCannotWorkOn) {
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {{"'A.B'", "zelmor: invalid contest name: A.B\n"},
               {"../x", "zelmor: invalid contest name: ../x\n"}};
  for (const Case& c : cases) EXPECT_EQ(RunPlain(dir_, c.args), (std::pair<int, std::string>{1, c.message}));
  // A contest file that is not a number where one must be.
  std::string par = ReadFile(dir_ + "/TEST.PAR");
  par.replace(par.find("744"), 3, "COM");
  WriteFile(dir_ + "/BAD.PAR", par);
  TmuxSession bad(BuiltProgram("zelmor") + " bad", dir_);
  EXPECT_EQ(bad.WaitForExit(), 1);
  EXPECT_TRUE(bad.WaitForText("zelmor: BAD.PAR: line 7: not a number")) << bad.Dump();
}

// Help, version and names that are not names: answered at once, no file
// touched, with or without a terminal; the logger itself needs one.
TEST_F(LoggerE2e, TheCommandLineIsAnsweredWithoutTouchingAFile) {
  const auto before = ReadFile(dir_ + "/TEST.PAR");
  const auto run = [this](const std::string& args) {
    const std::string cmd = "cd '" + dir_ + "' && " + BuiltProgram("zelmor") + " " + args + " </dev/null 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    return std::pair<int, std::string>{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  };
  EXPECT_EQ(run("--version"), (std::pair<int, std::string>{0, "zelmor 4.00\xC3\x9F\n"}));
  const auto help = run("--help");
  EXPECT_EQ(help.first, 0);
  EXPECT_EQ(help.second.rfind("Usage: zelmor [CONTEST]\n", 0), 0u) << help.second;
  // Each setting and the stand-in keys on a line of their own.
  for (const char* line : {"\n  ZELMOR_COM1..ZELMOR_COM4 ", "\n  ZELMOR_LPT1..ZELMOR_LPT3 ", "\n  ZELMOR_TRACE=FILE ",
                           "\n  ZELMOR_RIG ", "\n  ZELMOR_SCP=FILE ", "\n  ZELMOR_NET ", "\n  ZELMOR_STATION ",
                           "\n  ZELMOR_AUDIO_OUT ", "\n  ZELMOR_AUDIO_IN ", "\n  ZELMOR_VOICE_PTT ",
                           "\n  ZELMOR_SCORE_URL ", "\n  ZELMOR_SCORE_CA=FILE ",
                           "\n  Ctrl-J ", "\n  Alt-C "})
    EXPECT_NE(help.second.find(line), std::string::npos) << line;
  // The manual page describes every setting the help names.
  const std::string manual = ReadFile(std::string(ZELMOR_SOURCE_DIR) + "/doc/zelmor.1");
  for (const char* setting : {"ZELMOR_COM1", "ZELMOR_LPT1", "ZELMOR_KEYER", "ZELMOR_TRACE", "ZELMOR_RIG", "ZELMOR_SCP",
                              "ZELMOR_NET", "ZELMOR_STATION", "ZELMOR_AUDIO_OUT", "ZELMOR_AUDIO_IN", "ZELMOR_VOICE_PTT",
                              "ZELMOR_SCORE_URL", "ZELMOR_SCORE_CA"}) {
    EXPECT_NE(help.second.find(setting), std::string::npos) << setting;
    const bool tagged = manual.find(std::string("\n.BI ") + setting + "= ") != std::string::npos ||
                        manual.find(std::string("\n.BR ") + setting + " ") != std::string::npos;
    EXPECT_TRUE(tagged) << setting << " has no entry of its own in zelmor(1)";
  }
  EXPECT_EQ(run("-x"), (std::pair<int, std::string>{1, "zelmor: unknown option -x (try --help)\n"}));
  EXPECT_EQ(run("\"$(printf 'T\\tX')\""), (std::pair<int, std::string>{
                                             1, "zelmor: invalid contest name: only printable ASCII characters may be used in a name\n"}));
  EXPECT_EQ(run("test"), (std::pair<int, std::string>{
                             1, "zelmor: needs a terminal: start it in a terminal window of at least 80x25\n"}));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"TEST.PAR"});
  EXPECT_EQ(ReadFile(dir_ + "/TEST.PAR"), before);
}

TEST_F(LoggerE2e, ASecondLoggerOnTheSameContestIsRefused) {
  auto s = StartLogger();
  EXPECT_EQ(RunPlain(dir_, "TEST"), (std::pair<int, std::string>{1, "zelmor: TEST: the contest is open in another zelmor\n"}));
  EXPECT_TRUE(s->WaitForText("STATISTICS"));
}

}  // namespace
}  // namespace zelmor::testing
