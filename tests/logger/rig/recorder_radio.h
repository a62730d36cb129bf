#pragma once
// A radio for tests: answers what the test sets, fails when told to, and
// records every command the rig thread gives it.
#include <condition_variable>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "logger/rig/radio.h"

namespace zelmor::testing {

struct RadioBench {
  std::mutex mutex;
  std::condition_variable changed;
  RadioReading reading{14'025'000, RadioMode::kCw};
  std::string failure;        // "": answers; else every command fails with it
  std::string pttFailure;     // "": PTT by CAT works; else SetPtt fails with it
  bool openBlocks = false;    // Open waits until cleared
  std::vector<std::string> log;  // "open", "read", "ptt 1", "ptt 0", "close"

  void Set(RadioReading r) {
    std::lock_guard lock(mutex);
    reading = r;
  }
  void Fail(std::string why) {
    std::lock_guard lock(mutex);
    failure = std::move(why);
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(mutex);
    return log;
  }
  // Polls (up to 10 s) until the log holds `entry` after position `from`.
  bool WaitFor(const std::string& entry, std::size_t from = 0) {
    for (int i = 0; i < 1000; ++i) {
      {
        std::lock_guard lock(mutex);
        for (std::size_t n = from; n < log.size(); ++n)
          if (log[n] == entry) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

class RecorderRadio final : public Radio {
 public:
  explicit RecorderRadio(std::shared_ptr<RadioBench> bench) : bench_(std::move(bench)) {}
  std::string Open() override {
    std::unique_lock lock(bench_->mutex);
    bench_->changed.wait(lock, [&] { return !bench_->openBlocks; });
    return Note("open");
  }
  std::string Read(RadioReading& r) override {
    std::lock_guard lock(bench_->mutex);
    r = bench_->reading;
    return Note("read");
  }
  std::string SetPtt(bool on) override {
    std::lock_guard lock(bench_->mutex);
    if (!bench_->pttFailure.empty()) {
      bench_->log.push_back("ptt refused");
      return bench_->pttFailure;
    }
    return Note(on ? "ptt 1" : "ptt 0");
  }
  void Close() override {
    std::lock_guard lock(bench_->mutex);
    bench_->log.push_back("close");
  }

 private:
  std::string Note(const char* what) {
    if (!bench_->failure.empty()) return bench_->failure;
    bench_->log.push_back(what);
    return "";
  }
  std::shared_ptr<RadioBench> bench_;
};

}  // namespace zelmor::testing
