#pragma once
// Sample streams to and from an ALSA device, in the samples' own format:
// the bytes handed over reach the device unchanged (ALSA's plug layer, in
// "default" and "plughw:", converts for the hardware). The voice keyer
// plays and records through them; tests replace the opener with a recorder.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zelmor {

// How a sample is stored; the names are ALSA's.
enum class PcmEncoding { kU8, kS16Le, kS24Le3, kS32Le, kFloatLe, kFloat64Le, kMuLaw, kALaw };

struct PcmFormat {
  PcmEncoding encoding = PcmEncoding::kS16Le;
  unsigned rate = 48000;
  unsigned channels = 1;

  std::size_t BytesPerSample() const;
  std::size_t FrameBytes() const { return BytesPerSample() * channels; }
  bool operator==(const PcmFormat&) const = default;
};

enum class PcmDirection { kPlayback, kCapture };

class PcmStream {
 public:
  virtual ~PcmStream() = default;
  // The frames one blocking call moves at most (about 10 ms).
  virtual std::size_t PeriodFrames() const = 0;
  // Hands over up to `frames` whole frames, waiting at most for one period
  // to have room; the frames taken (0 when interrupted), or -1 when the
  // device failed for good (`Problem` says why). A short underrun is
  // recovered from.
  virtual long Write(const std::uint8_t* data, std::size_t frames) = 0;
  // Takes up to `frames` frames, waiting at most for one period of them.
  virtual long Read(std::uint8_t* data, std::size_t frames) = 0;
  // From any thread: a Write or Read that waits returns 0 at once (the
  // next one too, if none waits now).
  virtual void Interrupt() = 0;
  // After the last Write: the device plays what it holds even when that is
  // less than it waits for before it starts.
  virtual void Finish() = 0;
  // Frames handed over and not yet heard.
  virtual long Queued() = 0;
  // Stops at once; what is queued is thrown away.
  virtual void Drop() = 0;
  virtual std::string Problem() const = 0;
};

// Opens `device` for `format`; nothing and ALSA's reason in `why` when it
// cannot be. Never waits for a busy device.
using PcmOpener = std::function<std::unique_ptr<PcmStream>(const std::string& device, PcmDirection direction,
                                                           const PcmFormat& format, std::string& why)>;
std::unique_ptr<PcmStream> OpenAlsaStream(const std::string& device, PcmDirection direction, const PcmFormat& format,
                                          std::string& why);

}  // namespace zelmor
