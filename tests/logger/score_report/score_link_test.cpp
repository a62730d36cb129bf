#include "logger/score_report/score_link.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zelmor {
namespace {

using namespace std::chrono_literals;

// A board in the test's hands: it keeps what was posted and answers as told,
// or holds the post until the link gives it up.
struct FakeBoard {
  std::mutex mutex;
  std::condition_variable posted;
  std::vector<std::string> posts;
  std::string answer;  // "" takes the post
  bool hold = false;

  ScorePoster Poster() {
    return [this](std::string_view xml, const std::atomic<bool>& giveUp, long) -> std::string {
      std::unique_lock<std::mutex> lock(mutex);
      posts.emplace_back(xml);
      posted.notify_all();
      if (!hold) return answer;
      lock.unlock();
      while (!giveUp) std::this_thread::sleep_for(1ms);
      return "given up";
    };
  }
  bool WaitFor(std::size_t count, std::chrono::milliseconds patience = 3s) {
    std::unique_lock<std::mutex> lock(mutex);
    return posted.wait_for(lock, patience, [&] { return posts.size() >= count; });
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return posts.size();
  }
};

ScoreSheet SheetScoring(std::int64_t score) {
  ScoreSheet sheet;
  sheet.call = "SP9ABC";
  sheet.score = score;
  return sheet;
}

TEST(ScoreLink, PostsTheFirstSheetAtOnceAndAChangeAfterTheInterval) {
  SystemClock clock;
  FakeBoard board;
  auto link = ScoreLink::Start(board.Poster(), clock, [] {}, 300'000);
  link->Hand(SheetScoring(3));
  ASSERT_TRUE(board.WaitFor(1));
  const auto handed = std::chrono::steady_clock::now();
  link->Hand(SheetScoring(6));
  ASSERT_TRUE(board.WaitFor(2));
  EXPECT_GE(std::chrono::steady_clock::now() - handed, 250ms);
  EXPECT_NE(board.posts[1].find("<score>6</score>"), std::string::npos) << board.posts[1];
  EXPECT_TRUE(link->Report().accepted);
  // Nothing moved: nothing more is posted.
  EXPECT_FALSE(board.WaitFor(3, 700ms));
  link->Stop();
}

TEST(ScoreLink, AFailedPostIsReportedAndNotRepeatedAtOnce) {
  SystemClock clock;
  FakeBoard board;
  board.answer = "HTTP 500";
  auto link = ScoreLink::Start(board.Poster(), clock, [] {}, 60'000'000);
  link->Hand(SheetScoring(3));
  ASSERT_TRUE(board.WaitFor(1));
  for (int i = 0; i < 200 && link->ReportSerial() == 0; ++i) std::this_thread::sleep_for(5ms);
  const ScoreReport report = link->Report();
  EXPECT_FALSE(report.accepted);
  EXPECT_EQ(report.problem, "HTTP 500");
  link->Hand(SheetScoring(6));
  EXPECT_FALSE(board.WaitFor(2, 500ms));
  link->Stop();
}

// A link whose first post the board holds until the link gives it up.
class HungPost : public ::testing::Test {
 protected:
  void SetUp() override {
    board.hold = true;
    link = ScoreLink::Start(board.Poster(), clock, [] {}, 60'000'000);
    link->Hand(SheetScoring(3));
    ASSERT_TRUE(board.WaitFor(1));
  }
  SystemClock clock;
  FakeBoard board;
  std::shared_ptr<ScoreLink> link;
};

TEST_F(HungPost, TheFinalSheetGoesAtQuitAtOnce) {
  {
    std::lock_guard<std::mutex> lock(board.mutex);
    board.hold = false;
  }
  const auto began = std::chrono::steady_clock::now();
  link->Finish(SheetScoring(9), 3s);
  EXPECT_LT(std::chrono::steady_clock::now() - began, 1s);
  ASSERT_EQ(board.Count(), 2u);
  EXPECT_NE(board.posts[1].find("<score>9</score>"), std::string::npos) << board.posts[1];
  link->Stop();
}

TEST_F(HungPost, QuitWaitsNoLongerThanItsPatienceForABoardThatNeverAnswers) {
  const auto began = std::chrono::steady_clock::now();
  link->Finish(SheetScoring(9), 500ms);
  link->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
}

}  // namespace
}  // namespace zelmor
