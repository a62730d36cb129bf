#pragma once
// A logger with a keyer on recording devices. The test drives the ticks
// itself, one by one, and reads back what the lines and the tone did.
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
#include "tests/support/recording_keyer.h"

namespace zelmor::testing {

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
