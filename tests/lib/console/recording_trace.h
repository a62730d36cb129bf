#pragma once
// A keying trace that keeps its events as "KEY 1", "PTT 0", "TONE 600",
// "TEXT C", "SPEED 32", "ABORT", in
// order, for comparing with what a test expects.
#include <mutex>
#include <string>
#include <vector>

#include "lib/console/keying.h"

namespace zelmor::testing {

class RecordingTrace final : public KeyingTrace {
 public:
  void Key(bool down) override { Add("KEY " + std::to_string(down ? 1 : 0)); }
  void Ptt(bool on) override { Add("PTT " + std::to_string(on ? 1 : 0)); }
  void Tone(int hz) override { Add("TONE " + std::to_string(hz)); }
  void Text(char c) override { Add(std::string("TEXT ") + c); }
  void Speed(int wpm) override { Add("SPEED " + std::to_string(wpm)); }
  void Abort() override { Add("ABORT"); }

  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }

 private:
  void Add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
};

}  // namespace zelmor::testing
