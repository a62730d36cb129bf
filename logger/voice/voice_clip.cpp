#include "logger/voice/voice_clip.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "lib/console/files.h"
#include "logger/voice/sndfile_library.h"

namespace zelmor {
namespace {

// A longer file is not a voice message; reading it whole would cost memory
// and the entry line's time for nothing.
constexpr sf_count_t kMaxFrames = 48000LL * 600;

// The ALSA coding of samples stored as they are, or nothing when
// libsndfile must decode them.
std::optional<PcmEncoding> StoredEncoding(int format) {
  const int container = format & SF_FORMAT_TYPEMASK;
  if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX && container != SF_FORMAT_RF64) return std::nullopt;
  if ((format & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG) return std::nullopt;
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8: return PcmEncoding::kU8;
    case SF_FORMAT_PCM_16: return PcmEncoding::kS16Le;
    case SF_FORMAT_PCM_24: return PcmEncoding::kS24Le3;
    case SF_FORMAT_PCM_32: return PcmEncoding::kS32Le;
    case SF_FORMAT_FLOAT: return PcmEncoding::kFloatLe;
    case SF_FORMAT_DOUBLE: return PcmEncoding::kFloat64Le;
    case SF_FORMAT_ULAW: return PcmEncoding::kMuLaw;
    case SF_FORMAT_ALAW: return PcmEncoding::kALaw;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<VoiceClip> ReadVoiceClip(const std::string& path, std::string& why) {
  const std::optional<SndfileCalls> sf = LoadSndfile(why);
  if (!sf) return std::nullopt;
  SF_INFO info{};
  SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
  if (!file) {
    why = sf->strerror(nullptr);
    return std::nullopt;
  }
  const std::unique_ptr<SNDFILE, decltype(sf->close)> closer(file, sf->close);
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000 ||
      info.frames < 0 || info.frames > kMaxFrames) {
    why = "not a voice message";
    return std::nullopt;
  }
  VoiceClip clip;
  clip.format.rate = static_cast<unsigned>(info.samplerate);
  clip.format.channels = static_cast<unsigned>(info.channels);
  const std::size_t frames = static_cast<std::size_t>(info.frames);
  if (const std::optional<PcmEncoding> stored = StoredEncoding(info.format)) {
    clip.format.encoding = *stored;
    clip.bytes.resize(frames * clip.format.FrameBytes());
    const sf_count_t got = sf->readRaw(file, clip.bytes.data(), static_cast<sf_count_t>(clip.bytes.size()));
    clip.bytes.resize(got > 0 ? static_cast<std::size_t>(got) / clip.format.FrameBytes() * clip.format.FrameBytes() : 0);
    return clip;
  }
  clip.format.encoding = PcmEncoding::kS16Le;
  std::vector<short> samples(frames * clip.format.channels);
  const sf_count_t got = sf->readShort(file, samples.data(), static_cast<sf_count_t>(frames));
  samples.resize(got > 0 ? static_cast<std::size_t>(got) * clip.format.channels : 0);
  clip.bytes.reserve(samples.size() * 2);
  for (short s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    clip.bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    clip.bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return clip;
}

std::optional<double> VoiceClipSeconds(const std::string& path, std::string& why) {
  const std::optional<SndfileCalls> sf = LoadSndfile(why);
  if (!sf) return std::nullopt;
  SF_INFO info{};
  SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
  if (!file) {
    why = sf->strerror(nullptr);
    return std::nullopt;
  }
  sf->close(file);
  if (info.samplerate <= 0 || info.frames < 0) {
    why = "not a voice message";
    return std::nullopt;
  }
  return static_cast<double>(info.frames) / info.samplerate;
}

int WriteVoiceClip(const std::string& path, const VoiceClip& clip, std::string& why) {
  if (clip.format.encoding != PcmEncoding::kS16Le) {
    why = "not 16-bit samples";
    return EINVAL;
  }
  const std::optional<SndfileCalls> sf = LoadSndfile(why);
  if (!sf) return ENOENT;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = dir + "/." + base + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int err = errno;
    why = std::strerror(err);
    return err;
  }
  SF_INFO info{};
  info.samplerate = static_cast<int>(clip.format.rate);
  info.channels = static_cast<int>(clip.format.channels);
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  int err = 0;
  if (SNDFILE* file = sf->openFd(fd, SFM_WRITE, &info, SF_FALSE)) {
    const auto size = static_cast<sf_count_t>(clip.bytes.size());
    if (sf->writeRaw(file, clip.bytes.data(), size) != size) {
      err = EIO;
      why = sf->strerror(file);
    }
    if (sf->close(file) != 0 && err == 0) {
      err = EIO;
      why = "cannot finish the file";
    }
  } else {
    err = EINVAL;
    why = sf->strerror(nullptr);
  }
  if (err == 0 && ::fsync(fd) != 0) {
    err = errno;
    why = std::strerror(err);
  }
  ::close(fd);
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    why = std::strerror(err);
  }
  if (err != 0) ::unlink(temp.c_str());
  return err;
}

}  // namespace zelmor
