#pragma once
// What the merger's tests share: a scratch directory that is the current
// directory while a test runs, byte-exact file helpers, and a console and a
// clock that let a test say when a key arrives.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/console.h"
#include "lib/console/key_codes.h"
#include "tests/support/work_dir.h"

namespace zelmor::packdb::testing {

// A fresh directory made current for the life of the object.
using ScratchDir = zelmor::testing::ScopedWorkDir;

void Put(const std::string& name, std::string_view bytes);
std::string Get(const std::string& name);  // "" when missing
bool Exists(const std::string& name);
// Every entry of the current directory with its content ("<dir>" for a
// directory), to compare a whole directory before and after a run.
std::map<std::string, std::string> Snapshot();

// Lines joined with CR LF ends.
std::string CrLf(const std::vector<std::string>& lines);

// A clock whose monotonic time moves on by a second at every reading, so
// every paced check in the program is due.
class SteppingClock final : public Clock {
 public:
  std::int64_t SystemMicros() const override { return 0; }
  std::int64_t MonotonicMicros() const override { return now_ += 1'000'000; }

 private:
  mutable std::int64_t now_ = 0;
};

// Keys that arrive while the program runs: a key given for poll n is not
// seen by the first n KeyPressed calls (so a flush at start-up leaves it);
// a program waiting in ReadKey gets the next key whenever it arrives.
// Reading past the last key throws ScriptEnded.
class TimedKeysConsole final : public Console {
 public:
  explicit TimedKeysConsole(Clock& clock) : Console(clock) {}
  void TypeAtPoll(int poll, KeyCode key);
  int Polls() const { return polls_; }

  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  void Delay(int) override {}

 private:
  struct Pending {
    int poll;
    std::uint8_t byte;
  };
  std::deque<Pending> keys_;
  int polls_ = 0;
};

}  // namespace zelmor::packdb::testing
