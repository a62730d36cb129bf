#pragma once
// A logger with a keyer on recording devices. The test drives the ticks
// itself, one by one, and reads back what the lines and the tone did at
// which tick: key and PTT edges decoded from the register writes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/keying.h"
#include "lib/console/scripted_console.h"
#include "lib/util/ports.h"
#include "logger/core/bands.h"
#include "logger/core/contest_file.h"
#include "logger/core/logger.h"
#include "logger/keyer/keyer.h"
#include "logger/keyer/lines.h"
#include "logger/keyer/morse.h"
#include "logger/keyer/ticks.h"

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

// Key-down intervals: tick of the write that pressed, tick of the release.
struct Mark {
  long down, up;
  long Length() const { return up - down; }
};

class KeyerTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kCom1 = 0x3F8 + 4, kLpt1 = 0x378 + 2;

  KeyerTest() {
    logger_.contest.CwMessages = DefaultCwMessages("SP9ZZZ");
    logger_.contest.KeyingPort = kCom1;
    logger_.table.CurrentMode = kModeCw;
    (void)logger_.Current();
    CreateKeyer(logger_, RecordingMachine(rec_, register_, caps_, ticker_));
    BindKeyingPort(logger_, kCom1);
    ClearRecording();
  }

  Keyer& keyer() { return *logger_.keyer; }
  Screen& screen() { return logger_.screen(); }

  void ClearRecording() {
    rec_.key.clear();
    rec_.ptt.clear();
    rec_.tone.clear();
    rec_.writes.clear();
  }
  void Queue(std::string_view text) {
    auto lock = LockKeyer(logger_);
    keyer().SendBuffer.Append(text);
  }
  std::string Buffer() {
    auto lock = LockKeyer(logger_);
    return std::string(keyer().SendBuffer.View());
  }
  std::string Sent() {
    auto lock = LockKeyer(logger_);
    return std::string(keyer().SentText.View());
  }

  // Keyer ticks only, with the lead-in taken as over: the element timing
  // without the periods the chained user tick takes out.
  void KeyerTicks(long n) {
    keyer().PttLeadCounter = std::max(keyer().PttLeadCounter, 1);
    for (long i = 0; i < n; ++i) {
      ++rec_.tick;
      KeyerTick(logger_);
    }
  }
  // Keyer ticks until the queue is empty; returns how many it took.
  long KeyUntilEmpty(long limit = 20000) {
    const long start = rec_.tick;
    keyer().PttLeadCounter = std::max(keyer().PttLeadCounter, 1);
    while (!Buffer().empty() && rec_.tick - start < limit) {
      ++rec_.tick;
      KeyerTick(logger_);
    }
    return rec_.tick - start;
  }
  // Whole timer periods, as the machine's ticker runs them.
  void TimerTicks(long n) {
    for (long i = 0; i < n; ++i) {
      ++rec_.tick;
      TimerTick(logger_);
    }
  }
  void UserTicks(long n) {
    for (long i = 0; i < n; ++i) {
      ++rec_.tick;
      UserTick(logger_);
    }
  }

  std::vector<Mark> Marks() const {
    std::vector<Mark> marks;
    for (const Edge& e : rec_.key) {
      if (e.on)
        marks.push_back({e.tick, -1});
      else if (!marks.empty())
        marks.back().up = e.tick;
    }
    return marks;
  }
  std::vector<long> DownLengths() const {
    std::vector<long> v;
    for (const Mark& m : Marks()) v.push_back(m.Length());
    return v;
  }
  // What the key lines said, read back as a listener would: upper-case
  // letters, a blank for a word space. Elements and spaces are told apart
  // halfway between the keyer's own lengths.
  std::string DecodedText() {
    const long dot = keyer().DotTicks, dash = keyer().DashTicks;
    const long element = keyer().ElementSpaceTicks, letter = keyer().LetterSpaceTicks;
    std::string text, code;
    auto endLetter = [&] {
      for (char c = ' '; c < 'a' && !code.empty(); ++c)
        if (MorseCode(c) == code) {
          text += c;
          break;
        }
      code.clear();
    };
    const auto marks = Marks();
    for (std::size_t i = 0; i < marks.size(); ++i) {
      if (i > 0) {
        const long gap = marks[i].down - marks[i - 1].up;
        if (gap * 2 > element + letter) endLetter();
        if (gap > letter + element) text += ' ';
      }
      code += marks[i].Length() * 2 < dot + dash ? '.' : '-';
    }
    endLetter();
    return text;
  }
  std::vector<long> Gaps() const {
    std::vector<long> v;
    const auto marks = Marks();
    for (std::size_t i = 1; i < marks.size(); ++i) v.push_back(marks[i].down - marks[i - 1].up);
    return v;
  }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  ScriptedConsole console_{clock_};
  // The devices' records outlive the logger, whose keyer reports to them.
  Recording rec_;
  CapsState caps_;
  TickerState ticker_;
  Logger logger_{console_, PortTable{{"virtual", "", "", ""}, {"virtual", "", ""}}};
  RecordingRegister* register_ = nullptr;
};

}  // namespace zelmor::testing
