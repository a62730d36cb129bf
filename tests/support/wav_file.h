#pragma once
// WAV files as the voice tests make and read them: written and parsed by
// hand from the RIFF layout, so that they check the logger's libsndfile
// side rather than repeat it.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace zelmor::testing {

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A PCM WAV file of `data` (whole frames of `bits`-bit samples).
inline std::string WavBytes(const std::string& data, unsigned rate, unsigned channels, unsigned bits = 16) {
  std::string out = "RIFF";
  PutLe(out, static_cast<std::uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * channels * bits / 8, 4);
  PutLe(out, channels * bits / 8, 2);
  PutLe(out, bits, 2);
  out += "data";
  PutLe(out, static_cast<std::uint32_t>(data.size()), 4);
  return out + data;
}

// Samples that differ from frame to frame, so that a lost, doubled or
// reordered frame shows: `frames` frames of `frameBytes` bytes.
inline std::string PatternSamples(std::size_t frames, std::size_t frameBytes, unsigned seed) {
  std::string data(frames * frameBytes, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : data) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return data;
}

struct WavContent {
  unsigned format = 0, channels = 0, rate = 0, bits = 0;
  std::string data;
};

inline std::uint32_t GetLe(const std::string& in, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

// The fmt and data chunks of a WAV file's bytes; empty data when there are none.
inline WavContent ParseWav(const std::string& in) {
  WavContent wav;
  if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0) return wav;
  for (std::size_t at = 12; at + 8 <= in.size();) {
    const std::string id = in.substr(at, 4);
    const std::uint32_t size = GetLe(in, at + 4, 4);
    if (at + 8 + size > in.size()) break;
    if (id == "fmt " && size >= 16) {
      wav.format = GetLe(in, at + 8, 2);
      wav.channels = GetLe(in, at + 10, 2);
      wav.rate = GetLe(in, at + 12, 4);
      wav.bits = GetLe(in, at + 22, 2);
    } else if (id == "data") {
      wav.data = in.substr(at + 8, size);
    }
    at += 8 + size + (size & 1);
  }
  return wav;
}

}  // namespace zelmor::testing
