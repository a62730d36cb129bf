// The claimed score on a scoreboard the test runs itself: what is posted,
// when, with which login, over HTTP and HTTPS, and a board that refuses,
// fails or never answers holding up neither the operator nor the quit.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/peer_process.h"
#include "tests/support/score_board.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"
#include "tests/support/xml_outline.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr int kStateRow = 6, kNoticeRow = 18;

class ScoreReportE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePython3()) GTEST_SKIP() << "python3 is needed for the test's scoreboard";
    dir_ = MakeTempDir("score-report");
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(TestStation()));
  }
  void TearDown() override {
    logger_.reset();
    boards_.clear();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  ScoreBoard& Board(const std::string& answer, const std::string& cert = "", const std::string& key = "") {
    boards_.push_back(std::make_unique<ScoreBoard>(dir_ + "/board" + std::to_string(boards_.size()), answer, cert, key));
    EXPECT_NE(boards_.back()->Port(), 0) << boards_.back()->Log();
    return *boards_.back();
  }
  TmuxSession& Start(Env env) {
    env.emplace_back("ZELMOR_COM1", "virtual");
    logger_ = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir_, env);
    EXPECT_TRUE(logger_->WaitForText("STATISTICS")) << logger_->Dump();
    return *logger_;
  }
  static Env Pinned(Env env) {
    for (auto& pair : FakeTimeEnv("2026-12-16 14:05:30")) env.push_back(pair);
    return env;
  }
  void Log(const std::string& call, const std::string& province) {
    logger_->Type(call);
    logger_->SendKeys({"Enter", "Enter", "Enter"});
    logger_->Type(province);
    logger_->SendKeys({"Enter"});
  }
  // Confirms the quit; how long the logger took to end after the answer.
  std::chrono::milliseconds Quit() {
    logger_->SendKeys({"M-x"});
    EXPECT_TRUE(logger_->WaitForText("Are you sure ?")) << logger_->Dump();
    const auto began = std::chrono::steady_clock::now();
    logger_->Type("y");
    EXPECT_EQ(logger_->WaitForExit(10000), 0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  }
  // A self-signed certificate for 127.0.0.1 and its key; false without openssl.
  static bool MakeCertificate(const std::string& cert, const std::string& key) {
    const std::string openssl = FindProgram("openssl");
    if (openssl.empty()) return false;
    const std::string make = openssl + " req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1" +
                             " -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
    EXPECT_EQ(std::system(make.c_str()), 0);
    return true;
  }
  static std::string Url(const ScoreBoard& board, const std::string& login = "", const std::string& scheme = "http") {
    return scheme + "://" + login + "127.0.0.1:" + std::to_string(board.Port()) + "/postxml/";
  }
  // Logging goes on whatever the board does.
  void LogsOn() {
    Log("SP9ABC", "K");
    EXPECT_TRUE(logger_->WaitForRow(10, "SP9ABC         20  59  59   K")) << logger_->Dump();
  }

  std::string dir_;
  std::vector<std::unique_ptr<ScoreBoard>> boards_;
  std::unique_ptr<TmuxSession> logger_;
};

// The outline's line for `path` (with its attributes), or "".
std::string Line(const std::string& outline, const std::string& start) {
  const std::size_t at = outline.find("\n" + start);
  if (at == std::string::npos) return "";
  return outline.substr(at + 1, outline.find('\n', at + 1) - at - 1);
}

TEST_F(ScoreReportE2e, TheScoreGoesAtStartWhenItMovesAndAtQuit) {
  ScoreBoard& board = Board("200");
  Start(Pinned({{"ZELMOR_SCORE_URL", Url(board, "sp9abc:s%40cret@")}, {"ZELMOR_SCORE_SECONDS", "2"}}));
  ASSERT_TRUE(board.WaitForPosts(1)) << logger_->Dump();
  EXPECT_TRUE(logger_->WaitForRow(kStateRow, "SCORE OK", 5000)) << logger_->Dump();
  const BoardPost first = board.Posts()[0];
  EXPECT_EQ(first.requestLine, "POST /postxml/");
  EXPECT_NE(first.headers.find("Content-Type: text/xml"), std::string::npos) << first.headers;
  // sp9abc:s@cret in Base64.
  EXPECT_NE(first.headers.find("Authorization: Basic c3A5YWJjOnNAY3JldA=="), std::string::npos) << first.headers;
  EXPECT_NE(XmlOutline(first.body).find("dynamicresults/score: 0\n"), std::string::npos) << first.body;

  Log("SP9ABC", "K");
  Log("SP9XYZ", "M");
  logger_->SendKeys({"M-F1"});  // 20 m up to 15 m
  Log("SP5XYZ", "K");
  ASSERT_TRUE(logger_->WaitForRow(19, "SCORE          27")) << logger_->Dump();
  std::string outline;
  for (int i = 0; i < 100 && outline.find("dynamicresults/score: 27\n") == std::string::npos; ++i) {
    board.WaitForPosts(board.Posts().size() + 1, 200);
    outline = XmlOutline(board.Posts().back().body);
  }
  EXPECT_EQ(Line(outline, "dynamicresults/call"), "dynamicresults/call: DL1ABC");
  EXPECT_EQ(Line(outline, "dynamicresults/class"),
            "dynamicresults/class power= assisted=NON-ASSISTED transmitter=ONE ops=SINGLE-OP bands=15M mode=MIXED: ");
  EXPECT_EQ(Line(outline, "dynamicresults/soft"), "dynamicresults/soft: ZELMOR");
  EXPECT_NE(outline.find("dynamicresults/breakdown/qso band=total mode=ALL: 3\n"
                         "dynamicresults/breakdown/mult band=total mode=ALL type=province: 3\n"
                         "dynamicresults/breakdown/point band=total mode=ALL: 9\n"
                         "dynamicresults/breakdown/qso band=20 mode=ALL: 2\n"
                         "dynamicresults/breakdown/mult band=20 mode=ALL type=province: 2\n"
                         "dynamicresults/breakdown/point band=20 mode=ALL: 6\n"
                         "dynamicresults/breakdown/qso band=15 mode=ALL: 1\n"
                         "dynamicresults/breakdown/mult band=15 mode=ALL type=province: 1\n"
                         "dynamicresults/breakdown/point band=15 mode=ALL: 3\n"
                         "dynamicresults/score: 27\n"),
            std::string::npos)
      << outline;
  EXPECT_EQ(Line(outline, "dynamicresults/timestamp").substr(0, 41), "dynamicresults/timestamp: 2026-12-16 14:0");

  // Nothing moves: nothing more is posted, however many intervals pass.
  const std::size_t settled = board.Posts().size();
  EXPECT_FALSE(board.WaitForPosts(settled + 1, 5000));

  // An edit: the second QSO's province becomes the first's, one
  // multiplier fewer on 20 m.
  logger_->SendKeys({"Up", "Up", "Enter", "Enter", "Enter", "BSpace"});
  logger_->Type("K");
  logger_->SendKeys({"Enter"});
  ASSERT_TRUE(logger_->WaitForRow(19, "SCORE          18")) << logger_->Dump();
  ASSERT_TRUE(board.WaitForPosts(settled + 1, 10000)) << logger_->Dump();
  outline = XmlOutline(board.Posts().back().body);
  EXPECT_NE(outline.find("dynamicresults/breakdown/mult band=20 mode=ALL type=province: 1\n"), std::string::npos)
      << outline;
  EXPECT_NE(outline.find("dynamicresults/score: 18\n"), std::string::npos) << outline;

  const std::size_t beforeQuit = board.Posts().size();
  Quit();
  ASSERT_EQ(board.Posts().size(), beforeQuit + 1) << "the final score at quit";
  EXPECT_NE(XmlOutline(board.Posts().back().body).find("dynamicresults/score: 18\n"), std::string::npos);
}

TEST_F(ScoreReportE2e, WithoutALoginInTheAddressNetrcGivesIt) {
  ScoreBoard& board = Board("200");
  const std::string home = dir_ + "/home";
  fs::create_directories(home);
  WriteFile(home + "/.netrc", "machine 127.0.0.1 login sp9abc password fromnetrc\n");
  fs::permissions(home + "/.netrc", fs::perms::owner_read | fs::perms::owner_write);
  Start({{"ZELMOR_SCORE_URL", Url(board)}, {"HOME", home}});
  ASSERT_TRUE(board.WaitForPosts(1)) << logger_->Dump();
  // sp9abc:fromnetrc in Base64.
  EXPECT_NE(board.Posts()[0].headers.find("Authorization: Basic c3A5YWJjOmZyb21uZXRyYw=="), std::string::npos)
      << board.Posts()[0].headers;
  Quit();
}

TEST_F(ScoreReportE2e, AnHttpsBoardWithItsOwnCertificate) {
  const std::string cert = dir_ + "/cert.pem", key = dir_ + "/key.pem";
  if (!MakeCertificate(cert, key)) GTEST_SKIP() << "openssl is needed to make the board's certificate";
  ScoreBoard& board = Board("200", cert, key);
  // Not pinned: the certificate is valid from now on.
  Start({{"ZELMOR_SCORE_URL", Url(board, "sp9abc:pw@", "https")}, {"ZELMOR_SCORE_CA", cert}});
  ASSERT_TRUE(board.WaitForPosts(1)) << logger_->Dump() << board.Log();
  EXPECT_TRUE(logger_->WaitForRow(kStateRow, "SCORE OK", 5000)) << logger_->Dump();
  EXPECT_NE(board.Posts()[0].headers.find("Authorization: Basic c3A5YWJjOnB3"), std::string::npos);
  LogsOn();
  Quit();
  EXPECT_NE(XmlOutline(board.Posts().back().body).find("dynamicresults/score: 3\n"), std::string::npos);
}

TEST_F(ScoreReportE2e, AnHttpsBoardNobodyVouchesForIsRefused) {
  const std::string cert = dir_ + "/cert.pem", key = dir_ + "/key.pem";
  if (!MakeCertificate(cert, key)) GTEST_SKIP() << "openssl is needed to make the board's certificate";
  ScoreBoard& board = Board("200", cert, key);
  Start({{"ZELMOR_SCORE_URL", Url(board, "", "https")}});
  EXPECT_TRUE(logger_->WaitForRow(kNoticeRow, "SCORE 127.0.0.1:" + std::to_string(board.Port()) + ": ", 10000))
      << logger_->Dump();
  EXPECT_TRUE(logger_->WaitForRow(kStateRow, "SCORE --")) << logger_->Dump();
  EXPECT_TRUE(board.Posts().empty());
  Quit();
}

TEST_F(ScoreReportE2e, ABoardThatAnswersAnErrorIsNamedOnceAndHoldsNothingUp) {
  ScoreBoard& board = Board("500");
  Start({{"ZELMOR_SCORE_URL", Url(board)}, {"ZELMOR_SCORE_SECONDS", "1"}});
  EXPECT_TRUE(logger_->WaitForRow(kNoticeRow, "SCORE 127.0.0.1:" + std::to_string(board.Port()) + ": HTTP 500", 10000))
      << logger_->Dump();
  EXPECT_TRUE(logger_->WaitForRow(kStateRow, "SCORE --")) << logger_->Dump();
  LogsOn();
  EXPECT_LT(Quit(), std::chrono::milliseconds(4000));
}

// A polite kill ends the run as a confirmed quit does: the log is saved and
// the board gets the final score.
TEST_F(ScoreReportE2e, SigtermPostsTheFinalScoreToo) {
  ScoreBoard& board = Board("200");
  Start({{"ZELMOR_SCORE_URL", Url(board)}});
  ASSERT_TRUE(board.WaitForPosts(1)) << logger_->Dump();
  LogsOn();
  ASSERT_EQ(::kill(logger_->PanePid(), SIGTERM), 0);
  EXPECT_EQ(logger_->WaitForExit(10000), 0);
  ASSERT_TRUE(board.WaitForPosts(2)) << board.Log();
  EXPECT_NE(XmlOutline(board.Posts().back().body).find("dynamicresults/score: 3\n"), std::string::npos)
      << board.Posts().back().body;
}

TEST_F(ScoreReportE2e, ABoardThatRefusesHoldsNothingUp) {
  const int closed = FreeLocalPort(SOCK_STREAM);
  Start({{"ZELMOR_SCORE_URL", "http://127.0.0.1:" + std::to_string(closed) + "/"}});
  EXPECT_TRUE(logger_->WaitForRow(kNoticeRow, "SCORE 127.0.0.1:" + std::to_string(closed) + ": ", 10000))
      << logger_->Dump();
  EXPECT_TRUE(logger_->WaitForRow(kStateRow, "SCORE --")) << logger_->Dump();
  LogsOn();
  EXPECT_LT(Quit(), std::chrono::milliseconds(4000));
}

TEST_F(ScoreReportE2e, ABoardThatNeverAnswersHoldsUpNeitherTypingNorQuit) {
  ScoreBoard& board = Board("silent");
  Start({{"ZELMOR_SCORE_URL", Url(board)}});
  ASSERT_TRUE(board.WaitForPosts(1)) << logger_->Dump();
  const auto began = std::chrono::steady_clock::now();
  LogsOn();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
  EXPECT_TRUE(logger_->WaitForRow(kStateRow, "SCORE --")) << logger_->Dump();
  // The hanging post is given up and the final one gets a few seconds.
  EXPECT_LT(Quit(), std::chrono::milliseconds(6000));
  EXPECT_EQ(board.Posts().size(), 2u);
}

}  // namespace
}  // namespace zelmor::testing
