#include "lib/console/tone_alsa.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "lib/console/tone_synth.h"

namespace zelmor {
namespace {

constexpr unsigned kSampleRate = 48000;
constexpr unsigned kLatencyMicros = 10'000;
constexpr double kRampSeconds = 0.005;
constexpr double kLevel = 0.4;
constexpr int kMinimumHz = 19;  // 18 Hz and below are silence
// After this much silence the device is stopped until the next tone.
constexpr auto kIdleAfter = std::chrono::seconds(1);

// ALSA reports on stderr, which is the screen.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// The device set up for mono 16-bit samples at about kLatencyMicros, or
// nothing. Opened without blocking (a busy device must not hang us), then
// switched to blocking writes, which pace the generator.
Pcm OpenPcm(const std::string& device, snd_pcm_uframes_t& period) {
  snd_pcm_t* raw = nullptr;
  if (snd_pcm_open(&raw, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return nullptr;
  Pcm pcm(raw);
  snd_pcm_uframes_t buffer = 0;
  if (snd_pcm_nonblock(raw, 0) < 0 ||
      snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                         kLatencyMicros) < 0 ||
      snd_pcm_get_params(raw, &buffer, &period) < 0 || period == 0)
    return nullptr;
  return pcm;
}

// Writes all samples; false when the device is gone for good.
bool WriteAll(snd_pcm_t* pcm, const std::vector<std::int16_t>& samples) {
  const std::int16_t* p = samples.data();
  snd_pcm_uframes_t left = samples.size();
  while (left > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, p, left);
    if (n < 0) {
      // An underrun (the machine was busy) or a suspend: start again.
      if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) return false;
      continue;
    }
    p += n;
    left -= static_cast<snd_pcm_uframes_t>(n);
  }
  return true;
}

// Keeps the generator near real time on devices whose writes never block
// (the "null" device, some plugins), which would otherwise spin a core.
// While writes do block, the device sets the pace and its clock is trusted
// however it drifts from ours.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Pacer(snd_pcm_uframes_t period)
      : period_(std::chrono::microseconds(std::uint64_t{1'000'000} * period / kSampleRate)) {}

  void Restart() {
    anchor_ = Clock::now();
    frames_ = 0;
  }

  void Wrote(snd_pcm_uframes_t frames, Clock::time_point began) {
    const auto now = Clock::now();
    if (now - began >= period_ / 2) return Restart();
    frames_ += frames;
    const auto ahead = std::chrono::microseconds(frames_ * 1'000'000 / kSampleRate) - (now - anchor_);
    if (ahead > 2 * kLatency) std::this_thread::sleep_for(ahead - kLatency);
  }

 private:
  static constexpr auto kLatency = std::chrono::microseconds(kLatencyMicros);
  Clock::duration period_;
  Clock::time_point anchor_ = Clock::now();
  std::uint64_t frames_ = 0;
};

class AlsaTone final : public ToneOutput {
 public:
  AlsaTone(KeyingTrace& trace, std::string device) : trace_(trace), device_(std::move(device)) {
    thread_ = std::thread([this] { Generate(); });
  }
  ~AlsaTone() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  AlsaTone(const AlsaTone&) = delete;
  AlsaTone& operator=(const AlsaTone&) = delete;

  void On(int hz) override {
    if (hz < kMinimumHz) return Off();
    // Called on every keyer tick of an element: the unchanged case is one load.
    if (hz_.load(std::memory_order_relaxed) == hz) return;
    if (hz_.exchange(hz) == hz) return;
    trace_.Tone(hz);
    { std::lock_guard lock(mutex_); }
    wake_.notify_one();
  }

  void Off() override {
    if (hz_.load(std::memory_order_relaxed) == 0) return;
    if (hz_.exchange(0) != 0) trace_.Tone(0);
  }

 private:
  void Generate() {
    snd_pcm_uframes_t period = 0;
    Pcm pcm = OpenPcm(device_, period);
    if (!pcm) return;
    ToneSynth synth(kSampleRate, kRampSeconds, kLevel);
    std::vector<std::int16_t> samples(period);
    Pacer pacer(period);
    auto lastSound = std::chrono::steady_clock::now();
    while (!Stopping()) {
      const int hz = hz_.load();
      const auto now = std::chrono::steady_clock::now();
      if (hz != 0 || !synth.Silent()) {
        lastSound = now;
      } else if (now - lastSound > kIdleAfter) {
        snd_pcm_drop(pcm.get());
        if (!WaitForTone()) return;
        if (snd_pcm_prepare(pcm.get()) < 0) return;
        lastSound = std::chrono::steady_clock::now();
        pacer.Restart();
        continue;
      }
      synth.Render(hz, samples);
      const auto began = std::chrono::steady_clock::now();
      if (!WriteAll(pcm.get(), samples)) return;
      pacer.Wrote(period, began);
    }
  }

  bool Stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
  }

  // Sleeps until a tone is asked for; false when the output is closing.
  bool WaitForTone() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stop_ || hz_.load() != 0; });
    return !stop_;
  }

  KeyingTrace& trace_;
  const std::string device_;
  std::atomic<int> hz_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<ToneOutput> OpenAlsaTone(KeyingTrace& trace, const std::string& device) {
  snd_lib_error_set_handler(QuietAlsa);
  return std::make_unique<AlsaTone>(trace, device);
}

std::unique_ptr<ToneOutput> OpenToneOutput(KeyingTrace& trace) { return OpenAlsaTone(trace, "default"); }

}  // namespace zelmor
