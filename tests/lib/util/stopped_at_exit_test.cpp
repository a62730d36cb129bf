// A link's handle stops it when it goes, and exit() stops the one still
// running, however the program ends without unwinding to the handle.
#include "lib/util/stopped_at_exit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zelmor {
namespace {

struct Link {
  int stops = 0;
  void Stop() {
    ++stops;
    std::fputs("stopped\n", stderr);
  }
};

TEST(StoppedAtExit, TheHandleStopsTheLinkWhenItGoes) {
  auto link = std::make_shared<Link>();
  bool released = false;
  {
    std::shared_ptr<Link> handle = StoppedAtExit(link, [&] { released = true; });
    EXPECT_EQ(link->stops, 0);
  }
  EXPECT_EQ(link->stops, 1);
  EXPECT_TRUE(released);
}

TEST(StoppedAtExit, ExitStopsTheLinkStillRunning) {
  EXPECT_EXIT(
      {
        static std::shared_ptr<Link>* kept = new std::shared_ptr<Link>(StoppedAtExit(std::make_shared<Link>()));
        (void)kept;
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "stopped");
  // A link whose handle has gone is not stopped again at exit.
  EXPECT_EXIT(
      {
        { auto handle = StoppedAtExit(std::make_shared<Link>()); }
        std::fputs("gone\n", stderr);
        std::exit(4);
      },
      ::testing::ExitedWithCode(4), "stopped\ngone\n$");
}

}  // namespace
}  // namespace zelmor
