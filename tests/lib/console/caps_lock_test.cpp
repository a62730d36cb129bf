/*
 * Tests the caps-lock sources: a chain asked in order, a source backed by a callback, one that
 * reads LED brightness files under a directory, and one made from a console file descriptor. Each
 * LED case rebuilds its LED entries inside the work directory before making the source.
 */
#include "lib/console/caps_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

// A source with a fixed answer that notes being cleared.
class FixedCapsLock final : public CapsLockSource {
 public:
  // The source keeps a reference to the test's counter, so the counter must outlive it; each Clear
  // adds one.
  FixedCapsLock(std::optional<bool> state, int& clears) : state_(state), clears_(clears) {}
  std::optional<bool> Read() override { return state_; }
  void Clear() override { ++clears_; }

 private:
  std::optional<bool> state_;
  int& clears_;
};

TEST(CapsLockChain, TheFirstSourceThatAnswersWins) {
  using States = std::vector<std::optional<bool>>;
  // Each case lists the sources' answers in chain order; the empty case checks that a chain of no
  // sources answers nothing.
  const std::vector<States> cases = {
      {true, false, std::nullopt},
      {false, true, true},
      {std::nullopt, true, false},
      {std::nullopt, std::nullopt, false},
      {std::nullopt, std::nullopt, std::nullopt},
      {},
  };
  for (const auto& states : cases) {
    int clears = 0;
    std::vector<std::unique_ptr<CapsLockSource>> sources;
    for (const auto& state : states) sources.push_back(std::make_unique<FixedCapsLock>(state, clears));
    auto chain = ChainCapsLock(std::move(sources));
    const auto first = std::find_if(states.begin(), states.end(), [](auto s) { return s.has_value(); });
    // For example, {nullopt, true, false} expects true, the second source's answer, and the third
    // is never the result.
    EXPECT_EQ(chain->Read(), first == states.end() ? std::nullopt : *first);
    chain->Clear();
    // Clear reaches every source, including those after the one that answered, so the count equals
    // the number of sources.
    EXPECT_EQ(clears, static_cast<int>(states.size()));  // every source that can clears
  }
}

TEST(CapsLockCallback, AnswersWhatTheTerminalReports) {
  for (std::optional<bool> reported : {std::optional<bool>(true), std::optional<bool>(false),
                                       std::optional<bool>()}) {
    auto source = MakeCallbackCapsLock([reported] { return reported; });
    EXPECT_EQ(source->Read(), reported);
    source->Clear();
    EXPECT_EQ(source->Read(), reported);  // a terminal's lock cannot be cleared from here
  }
  // A null callback still gives a source, and it answers nothing.
  EXPECT_EQ(MakeCallbackCapsLock(nullptr)->Read(), std::nullopt);
}

class CapsLockLed : public testing::InWorkDir {
 protected:
  void Led(const std::string& name, const std::string& brightness) {
    std::filesystem::create_directories(WorkDir() / name);
    Put((WorkDir() / name / "brightness").string(), brightness);
  }
};

TEST_F(CapsLockLed, OnWhenAnyCapsLockLedIsLit) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> leds;
    std::optional<bool> expected;
  };
  // Only entries named capslock count, so a lit numlock gives false; brightness text that does not
  // parse gives no answer rather than false.
  const std::vector<Case> cases = {
      {{{"input3::capslock", "1\n"}}, true},
      {{{"input3::capslock", "0\n"}}, false},
      {{{"input3::capslock", "0\n"}, {"input7::capslock", "1\n"}}, true},
      {{{"input3::capslock", "0\n"}, {"input3::numlock", "1\n"}}, false},
      {{{"input3::capslock", "garbage"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Emptying the work directory first keeps one case's LEDs out of the next case.
    for (const auto& entry : std::filesystem::directory_iterator(WorkDir()))
      std::filesystem::remove_all(entry.path());
    for (const auto& [name, brightness] : c.leds) Led(name, brightness);
    auto source = MakeLedCapsLock(WorkDir().string());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Read(), c.expected);
  }
}

TEST_F(CapsLockLed, NoCapsLockLedIsNoSource) {
  Led("input3::numlock", "1\n");
  EXPECT_EQ(MakeLedCapsLock(WorkDir().string()), nullptr);
  // A directory without a capslock entry and a missing directory both give null, not a source that
  // answers nothing.
  EXPECT_EQ(MakeLedCapsLock((WorkDir() / "missing").string()), nullptr);
}

TEST_F(CapsLockLed, AnLedThatGoesAwayAnswersNothing) {
  Led("input3::capslock", "1\n");
  auto source = MakeLedCapsLock(WorkDir().string());
  ASSERT_NE(source, nullptr);
  std::filesystem::remove_all(WorkDir() / "input3::capslock");
  // The source does not keep the state it saw when made: once the LED is gone it answers nothing
  // instead of true.
  EXPECT_EQ(source->Read(), std::nullopt);
}

class CapsLockConsole : public testing::InWorkDir {};

TEST_F(CapsLockConsole, OnlyAVirtualConsoleGivesAConsoleSource) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  Put("file", "");
  const int file = ::open("file", O_RDONLY);
  // Either end of a pseudo-terminal, a plain file and -1 all give null.
  for (int fd : {slave, master, file, -1}) EXPECT_EQ(MakeConsoleCapsLock(fd), nullptr) << fd;
  ::close(file);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace zelmor
