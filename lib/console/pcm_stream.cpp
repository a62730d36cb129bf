#include "lib/console/pcm_stream.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

namespace zelmor {
namespace {

// Short enough that a stop is heard at once, long enough that a busy
// machine does not run the device dry.
constexpr unsigned kLatencyMicros = 40'000;

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_format_t AlsaFormat(PcmEncoding encoding) {
  switch (encoding) {
    case PcmEncoding::kU8: return SND_PCM_FORMAT_U8;
    case PcmEncoding::kS16Le: return SND_PCM_FORMAT_S16_LE;
    case PcmEncoding::kS24Le3: return SND_PCM_FORMAT_S24_3LE;
    case PcmEncoding::kS32Le: return SND_PCM_FORMAT_S32_LE;
    case PcmEncoding::kFloatLe: return SND_PCM_FORMAT_FLOAT_LE;
    case PcmEncoding::kFloat64Le: return SND_PCM_FORMAT_FLOAT64_LE;
    case PcmEncoding::kMuLaw: return SND_PCM_FORMAT_MU_LAW;
    case PcmEncoding::kALaw: return SND_PCM_FORMAT_A_LAW;
  }
  return SND_PCM_FORMAT_S16_LE;
}

// The device is used without blocking: a wait for room (or for samples)
// is a poll on its descriptors and on an eventfd that Interrupt writes, so
// a stop never waits for a period to pass.
class AlsaStream final : public PcmStream {
 public:
  AlsaStream(snd_pcm_t* pcm, snd_pcm_uframes_t period)
      : pcm_(pcm), period_(period), interrupt_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~AlsaStream() override {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    if (interrupt_ >= 0) ::close(interrupt_);
  }
  AlsaStream(const AlsaStream&) = delete;
  AlsaStream& operator=(const AlsaStream&) = delete;

  std::size_t PeriodFrames() const override { return period_; }

  long Write(const std::uint8_t* data, std::size_t frames) override {
    return Transfer([&] { return snd_pcm_writei(pcm_, data, std::min<std::size_t>(frames, period_)); });
  }

  long Read(std::uint8_t* data, std::size_t frames) override {
    return Transfer([&] { return snd_pcm_readi(pcm_, data, std::min<std::size_t>(frames, period_)); });
  }

  void Interrupt() override {
    const std::uint64_t one = 1;
    if (interrupt_ >= 0) (void)!::write(interrupt_, &one, sizeof one);
  }

  void Finish() override {
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
  }

  long Queued() override {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0) return 0;
    return delay > 0 ? delay : 0;
  }

  void Drop() override { snd_pcm_drop(pcm_); }
  std::string Problem() const override { return problem_; }

 private:
  // One transfer; 0 when interrupted while it waited.
  template <typename Move>
  long Transfer(Move move) {
    for (int attempt = 0; attempt < 3;) {
      const snd_pcm_sframes_t n = move();
      if (n >= 0) return n;
      if (n == -EAGAIN) {
        if (!WaitReady()) return 0;
        continue;
      }
      if (!Recover(static_cast<int>(n))) return -1;
      ++attempt;
    }
    return Fail(-EIO);
  }

  // Until the device can move samples (true) or Interrupt was called.
  bool WaitReady() {
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    std::vector<pollfd> fds(static_cast<std::size_t>(std::max(count, 0)) + 1);
    if (count > 0) snd_pcm_poll_descriptors(pcm_, fds.data(), static_cast<unsigned>(count));
    fds.back() = {interrupt_, POLLIN, 0};
    // A device that never says it is ready is asked again now and then.
    if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) return true;
    if (fds.back().revents & POLLIN) {
      std::uint64_t taken = 0;
      (void)!::read(interrupt_, &taken, sizeof taken);
      return false;
    }
    unsigned short revents = 0;
    if (count > 0) snd_pcm_poll_descriptors_revents(pcm_, fds.data(), static_cast<unsigned>(count), &revents);
    return true;
  }

  // An underrun (the machine was busy) or a suspend: start again.
  bool Recover(int err) {
    if (snd_pcm_recover(pcm_, err, 1) == 0) return true;
    Fail(err);
    return false;
  }
  long Fail(int err) {
    problem_ = snd_strerror(err);
    return -1;
  }

  snd_pcm_t* pcm_;
  snd_pcm_uframes_t period_;
  int interrupt_;
  std::string problem_;
};

}  // namespace

std::size_t PcmFormat::BytesPerSample() const {
  switch (encoding) {
    case PcmEncoding::kU8:
    case PcmEncoding::kMuLaw:
    case PcmEncoding::kALaw: return 1;
    case PcmEncoding::kS16Le: return 2;
    case PcmEncoding::kS24Le3: return 3;
    case PcmEncoding::kS32Le:
    case PcmEncoding::kFloatLe: return 4;
    case PcmEncoding::kFloat64Le: return 8;
  }
  return 2;
}

std::unique_ptr<PcmStream> OpenAlsaStream(const std::string& device, PcmDirection direction, const PcmFormat& format,
                                          std::string& why) {
  // ALSA reports on stderr, which is the screen.
  snd_lib_error_set_handler(QuietAlsa);
  snd_pcm_t* pcm = nullptr;
  const snd_pcm_stream_t stream = direction == PcmDirection::kPlayback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE;
  // Opened without blocking, so a device another program holds fails at
  // once; the transfers wait in a poll (AlsaStream).
  int err = snd_pcm_open(&pcm, device.c_str(), stream, SND_PCM_NONBLOCK);
  if (err < 0) {
    why = snd_strerror(err);
    return nullptr;
  }
  snd_pcm_uframes_t buffer = 0, period = 0;
  if ((err = snd_pcm_set_params(pcm, AlsaFormat(format.encoding), SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                                format.rate, 1, kLatencyMicros)) < 0 ||
      (err = snd_pcm_get_params(pcm, &buffer, &period)) < 0) {
    why = snd_strerror(err);
    snd_pcm_close(pcm);
    return nullptr;
  }
  if (period == 0) period = 256;
  return std::make_unique<AlsaStream>(pcm, period);
}

}  // namespace zelmor
