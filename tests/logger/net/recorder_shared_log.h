#pragma once
// A shared log in memory for the net thread's tests: it can be taken down
// and brought back, made anew (a server that lost its store) and refuse a
// name, and it records what was stored.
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
    std::atomic<bool> nameTaken{false};
    std::mutex mutex;
    std::vector<StationQso> stored;
    std::vector<std::uint64_t> subscribedAfter;
    StreamIdentity identity{1, 1'000'000};  // made at 1, and holding more than any test reads
    Deliver deliver;
    DeliverSpot deliverSpot;
    std::vector<std::string> spotsSent;
    int opens = 0;
    // Delivers a message on `station`'s subject, stored now.
    void Send(std::uint64_t sequence, std::string_view data, std::string_view station = "B") {
      deliver(SharedMessage{sequence, station, data, 0});
    }
  };
  explicit RecorderSharedLog(State& state) : s_(state) {}
  LinkProblem Open() override {
    std::lock_guard lock(s_.mutex);
    ++s_.opens;
    if (!s_.up) return {"connection refused"};
    if (s_.nameTaken) return {"name taken", true};
    return {};
  }
  std::string Identify(StreamIdentity& identity) override {
    std::lock_guard lock(s_.mutex);
    if (!s_.up) return "connection lost";
    identity = s_.identity;
    return "";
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
  std::string PublishSpot(std::string_view line) override {
    std::lock_guard lock(s_.mutex);
    if (!s_.up) return "connection lost";
    s_.spotsSent.emplace_back(line);
    return "";
  }
  std::string SubscribeSpots(DeliverSpot deliver) override {
    std::lock_guard lock(s_.mutex);
    if (!s_.up) return "connection lost";
    s_.deliverSpot = std::move(deliver);
    return "";
  }
  bool Connected() override { return s_.up; }
  void Close() override {}

 private:
  State& s_;
};

}  // namespace zelmor::testing
