#pragma once
// The keyer's machine on recording devices, for every test that runs a
// keyer: what the lines and the tone did at which tick (key and PTT edges
// decoded from the register writes), the CapsLock and the ticker under the
// test's hand.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/console/keying.h"
#include "lib/util/ports.h"
#include "logger/keyer/keyer.h"

namespace zelmor::testing {

struct Edge {
  long tick;
  bool on;
  bool operator==(const Edge&) const = default;
};
struct ToneEvent {
  long tick;
  int hz;  // 0: off
  bool operator==(const ToneEvent&) const = default;
};

// Everything the devices saw, stamped with the tick the test is running.
struct Recording {
  long tick = 0;
  std::vector<Edge> key, ptt;
  std::vector<ToneEvent> tone;
  std::vector<std::uint8_t> writes;
  std::vector<std::string> opened;  // devices the keyer opened
  std::string problem;               // what the registers opened next report
};

class RecordingRegister final : public KeyingRegister {
 public:
  RecordingRegister(PortKind kind, Recording& rec, std::uint8_t initial)
      : kind_(kind), rec_(rec), value_(initial), problem_(rec.problem) {}
  std::uint8_t Read() const override { return value_; }
  std::string Problem() const override { return problem_; }
  void Write(std::uint8_t v) override {
    if (KeyDown(kind_, v) != KeyDown(kind_, value_)) rec_.key.push_back({rec_.tick, KeyDown(kind_, v)});
    if (PttOn(kind_, v) != PttOn(kind_, value_)) rec_.ptt.push_back({rec_.tick, PttOn(kind_, v)});
    rec_.writes.push_back(v);
    value_ = v;
  }

 private:
  PortKind kind_;
  Recording& rec_;
  std::uint8_t value_;
  std::string problem_;
};

class RecordingTone final : public ToneOutput {
 public:
  explicit RecordingTone(Recording& rec) : rec_(rec) {}
  void On(int hz) override {
    if (hz != hz_) rec_.tone.push_back({rec_.tick, hz});
    hz_ = hz;
  }
  void Off() override {
    if (hz_ != 0) rec_.tone.push_back({rec_.tick, 0});
    hz_ = 0;
  }

 private:
  Recording& rec_;
  int hz_ = 0;
};

struct CapsState {
  std::optional<bool> on = false;
  int clears = 0;
};
class FakeCapsLock final : public CapsLockSource {
 public:
  explicit FakeCapsLock(CapsState& s) : s_(s) {}
  std::optional<bool> Read() override { return s_.on; }
  void Clear() override {
    ++s_.clears;
    if (s_.on) s_.on = false;
  }

 private:
  CapsState& s_;
};

struct TickerState {
  std::function<void()> tick;
  int starts = 0, stops = 0;
  bool punctual = false;
};
class FakeTicker final : public Ticker {
 public:
  explicit FakeTicker(TickerState& s) : s_(s) {}
  void Start(std::function<void()> tick) override {
    s_.tick = std::move(tick);
    ++s_.starts;
  }
  void Stop() override {
    s_.tick = nullptr;
    ++s_.stops;
  }
  void KeepPunctual(bool wanted) override { s_.punctual = wanted; }

 private:
  TickerState& s_;
};

// A keyer machine whose every device records into the test's state; the
// register opened last is left in `opened`.
inline KeyerMachine RecordingMachine(Recording& rec, RecordingRegister*& opened, CapsState& caps, TickerState& ticker) {
  KeyerMachine m;
  m.openRegister = [&rec, &opened](PortKind kind, const std::string& device) {
    rec.opened.push_back(device);
    auto reg = std::make_unique<RecordingRegister>(kind, rec, kind == PortKind::kSerial ? 0x00 : 0x0B);
    opened = reg.get();
    return reg;
  };
  m.tone = std::make_unique<RecordingTone>(rec);
  m.capsLock = std::make_unique<FakeCapsLock>(caps);
  m.ticker = std::make_unique<FakeTicker>(ticker);
  return m;
}

}  // namespace zelmor::testing
