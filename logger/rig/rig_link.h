#pragma once
// The rig thread: keeps a radio open, reads its frequency and mode about
// five times a second, switches its PTT when SSB transmit changes, and
// reopens it by itself when it stops answering. Its lock guards only what
// it shares with the other threads and is never held while the radio is
// asked, so neither the keystroke path nor the keyer's tick ever waits on
// the radio.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "logger/rig/radio.h"

namespace zelmor {

struct RigTiming {
  int pollMs = 200;   // between two readings
  int retryMs = 1000;  // between two attempts to open a radio that did not answer
};

// What the rig thread last learnt, as the main thread reads it.
struct RigReport {
  bool answering = false;
  std::string problem;        // why the radio does not answer, or refused its PTT
  RadioPosition position;     // valid while answering
  std::int64_t hz = 0;        // the frequency, valid while answering
  bool operator==(const RigReport&) const = default;
};

class RigLink {
 public:
  // `changed` is called from the thread (without its lock) after every
  // change of the report: it must only wake the main thread.
  RigLink(std::unique_ptr<Radio> radio, std::function<void()> changed, RigTiming timing = {});
  ~RigLink();
  RigLink(const RigLink&) = delete;
  RigLink& operator=(const RigLink&) = delete;

  // SSB transmit as the keyer's tick sees it; any thread, never waits on the
  // radio. The thread switches the radio's PTT at once.
  void WantPtt(bool on);
  // The radio's own keyer, from any thread without waiting on the radio:
  // text to send (sent in one command with whatever queued meanwhile), a
  // stop (drops the text not yet sent and goes before it), a speed.
  void QueueMorse(char c);
  void StopMorse();
  void MorseSpeed(int wpm);
  // Tunes the radio (a spot taken from the band map), from any thread
  // without waiting on the radio; a newer request replaces one not yet made.
  void Tune(std::int64_t hz, int mode);
  // Test hook: true once nothing of the Morse waits for the thread.
  bool MorseIdle() const;

  // The PTT by CAT as last switched (true from the command on until the
  // command off was answered).
  bool PttOn() const { return pttOn_.load(); }
  const std::atomic<bool>& PttOnFlag() const { return pttOn_; }
  // The latest report, and a number that grows with every change of it.
  RigReport Report() const;
  std::uint64_t ReportSerial() const { return serial_.load(); }
  // Releases the PTT, closes the radio and ends the thread. Waits at most
  // about two seconds: a radio stuck in a long time-out is left to its
  // thread, which holds the link alive until it ends. Idempotent.
  void Stop();

  // Kept by the main thread alone: what it has taken over from the radio.
  struct Followed {
    std::string setting;  // "ZELMOR_RIG", the notice's start
    std::uint64_t serial = 0;
    RigReport report;          // the report as last read
    RadioPosition position;    // what the entry line last took over
    std::string noticeText;    // the notice on screen, "" for none
    // Draws the screen row the notice covers (the settings panel's) again,
    // whole; without it the row is left blank when the notice goes.
    std::function<void()> redrawUnderNotice;
  } followed;

  // The link running on its own thread. The thread shares ownership, so a
  // thread that outlives Stop never finds the link gone.
  static std::shared_ptr<RigLink> Start(std::unique_ptr<Radio> radio, std::function<void()> changed,
                                        RigTiming timing = {});

 private:
  void Run();
  // Waits up to ms for a PTT change or the stop; true when stopping.
  bool Pause(int ms);
  void Publish(const RigReport& report);
  // A failed command: close, report the reason; the next round reopens.
  void Lost(const std::string& reason);

  std::unique_ptr<Radio> radio_;
  std::function<void()> changed_;
  RigTiming timing_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool wantPtt_ = false;
  RigReport report_;
  std::string morseText_;  // waiting for the thread
  bool morseStop_ = false;
  int morseSpeed_ = 0;     // 0: no change waiting
  std::int64_t tuneHz_ = 0;  // 0: no tuning waiting
  int tuneMode_ = 0;
  bool morseBusy_ = false; // the thread is giving the radio Morse
  std::atomic<std::uint64_t> serial_{0};
  std::atomic<bool> pttOn_{false};

  bool finished_ = false;  // the thread has left the radio closed

  // Thread-only.
  bool open_ = false;
  std::optional<bool> refused_;  // the PTT state the radio refused, not asked again
  std::string pttProblem_;      // why, for the notice
  std::string morseProblem_;    // why the radio's keyer refused, for the notice
  bool morseSent_ = false;      // Morse given to the radio since its last stop
  void RunMorse();

  std::thread thread_;
};

}  // namespace zelmor
