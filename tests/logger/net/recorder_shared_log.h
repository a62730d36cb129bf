#pragma once
// A shared log in memory for the net thread's tests: it can be taken down
// and brought back, and it records what was stored.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "logger/net/shared_log.h"

namespace zelmor::testing {

class RecorderSharedLog final : public SharedLog {
 public:
  struct State {
    std::atomic<bool> up{false};
    std::mutex mutex;
    std::vector<StationQso> stored;
    std::vector<std::uint64_t> subscribedAfter;
    Deliver deliver;
    int opens = 0;
  };
  explicit RecorderSharedLog(State& state) : s_(state) {}
  std::string Open() override {
    std::lock_guard lock(s_.mutex);
    ++s_.opens;
    return s_.up ? "" : "connection refused";
  }
  std::string Subscribe(std::uint64_t after, Deliver deliver) override {
    std::lock_guard lock(s_.mutex);
    if (!s_.up) return "connection lost";
    s_.subscribedAfter.push_back(after);
    s_.deliver = std::move(deliver);
    return "";
  }
  std::string Publish(const StationQso& qso) override {
    std::lock_guard lock(s_.mutex);
    if (!s_.up) return "connection lost";
    s_.stored.push_back(qso);
    return "";
  }
  bool Connected() override { return s_.up; }
  void Close() override {}

 private:
  State& s_;
};

}  // namespace zelmor::testing
