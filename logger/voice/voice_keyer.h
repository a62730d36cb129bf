#pragma once
// The voice keyer: recorded messages played on the sound device with the
// transmitter switched around them, and messages recorded from it. Its
// thread does all the waiting on the device; the entry line only hands it
// work and stops it, and neither ever waits on the device.
//
// A stop (Esc, another message, the way out) lets the PTT go at once on the
// caller's thread; the thread throws away what the device still holds
// within one period (about 10 ms).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lib/console/keying.h"
#include "lib/console/pcm_stream.h"
#include "logger/voice/voice_clip.h"
#include "logger/voice/voice_setting.h"

namespace zelmor {

struct VoicePart {
  std::string name;  // "F2", "0": the trace names it
  std::string path;
};

struct VoiceJob {
  std::string label;             // the message key's name: the panel and the trace show it
  std::vector<VoicePart> parts;  // played one after another, as one transmission
  bool transmit = true;          // false: heard on the device only (checking a recording)
};

// What the entry line shows: the message that plays and the last trouble.
struct VoiceReport {
  std::string playing;  // the label, "" when nothing plays
  bool recording = false;
  std::string problem;  // a notice: the device or a file that failed
  std::uint64_t problems = 0;  // counts them: the same trouble again is told again
};

struct VoiceMachine {
  PcmOpener open;
  // Switches the PTT at once; called on either thread, never while the
  // keyer's lock is held by the caller.
  std::function<void(bool on)> transmit;
  KeyingTrace* trace = nullptr;
  // The entry line has something to show.
  std::function<void()> wake;
};

// Every way out (a signal, a stop, a run-time error) cuts what plays:
// async-signal-safe, for the emergency hooks.
void CutVoiceNow();

class VoiceKeyer {
 public:
  VoiceKeyer(VoiceSetting setting, VoiceMachine machine);
  // Stops what plays or records (the PTT goes first) and ends the thread.
  ~VoiceKeyer();
  VoiceKeyer(const VoiceKeyer&) = delete;
  VoiceKeyer& operator=(const VoiceKeyer&) = delete;

  // Cuts what plays and starts `job`.
  void Play(VoiceJob job);
  // Cuts what plays, or throws away what is being recorded. Cheap when idle.
  void Stop();
  bool Busy() const;

  // Starts recording from the capture device; the samples wait for
  // FinishRecording. The device's trouble shows in the report.
  void StartRecording();
  // Ends the recording and hands over its samples (nothing when it failed
  // or was stopped). Waits at most a second for the thread.
  std::optional<VoiceClip> FinishRecording();

  // A notice for the entry line from outside the thread (a setting).
  void Tell(std::string problem);
  VoiceReport Report() const;
  // Changes whenever the report does.
  std::uint64_t ReportSerial() const { return reportSerial_.load(); }
  const VoiceSetting& Setting() const { return setting_; }

  // The entry line's memory of what it last showed.
  struct Followed {
    std::uint64_t serial = 0;
    std::string playing;
    bool recording = false;
    std::uint64_t problems = 0;
  } followed;

 private:
  struct Cut {
    std::uint64_t mine;
    std::uint64_t emergencies;
  };
  void Run();
  void RunPlay(const VoiceJob& job, Cut cut);
  void RunRecord(Cut cut);
  bool IsCut(const Cut& cut) const;
  // Waits for `ms` or a cut; true when cut.
  bool WaitCut(const Cut& cut, int ms);
  // Until the device has played what it holds; true when cut meanwhile.
  bool PlayOut(PcmStream& stream, const Cut& cut);
  bool TransmitOn(const Cut& cut);
  void TransmitOff();
  void SetReport(const std::function<void(VoiceReport&)>& change);
  void Trouble(std::string problem);
  void Trace(const char* event, const std::string& name);

  const VoiceSetting setting_;
  VoiceMachine machine_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<VoiceJob> next_;
  bool recordWanted_ = false;
  bool finishWanted_ = false;
  bool recordDone_ = false;
  std::optional<VoiceClip> recorded_;
  bool busy_ = false;
  bool quit_ = false;
  std::atomic<std::uint64_t> cuts_{0};

  // The stream the thread moves samples through, for Stop to interrupt.
  std::mutex streamMutex_;
  PcmStream* stream_ = nullptr;
  void Attach(PcmStream* stream);
  void InterruptStream();

  // Stop's release and the thread's switch-on never cross: once Stop has
  // let the PTT go, the message it cut cannot take it again.
  std::mutex pttMutex_;
  bool transmitting_ = false;

  mutable std::mutex reportMutex_;
  VoiceReport report_;
  std::atomic<std::uint64_t> reportSerial_{0};

  std::thread thread_;
};

}  // namespace zelmor
