#pragma once
// A voice message in memory: its samples as the file stores them and the
// format they are in, read from and written to WAV files through libsndfile.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/console/pcm_stream.h"

namespace zelmor {

struct VoiceClip {
  PcmFormat format;
  std::vector<std::uint8_t> bytes;  // whole frames

  std::size_t Frames() const { return format.FrameBytes() ? bytes.size() / format.FrameBytes() : 0; }
  double Seconds() const { return format.rate ? static_cast<double>(Frames()) / format.rate : 0.0; }
};

// The WAV file at `path`. PCM, float, mu-law and A-law samples are kept as
// stored; any other coding libsndfile reads is decoded to 16-bit samples.
// Nothing, and the reason in `why`, when it cannot be read.
std::optional<VoiceClip> ReadVoiceClip(const std::string& path, std::string& why);
// The length of the WAV file at `path` in seconds, from its header alone;
// nothing, with the reason, when it cannot be read.
std::optional<double> VoiceClipSeconds(const std::string& path, std::string& why);
// Writes `clip` (16-bit samples) as a WAV file under a temporary name beside
// `path`, flushed, then renamed over it: the old message stays whole until
// the new one is. 0 or an errno value; `why` says what failed.
int WriteVoiceClip(const std::string& path, const VoiceClip& clip, std::string& why);

}  // namespace zelmor
