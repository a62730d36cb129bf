#pragma once
// Sound devices that record what the voice keyer hands them: the format of
// every opening, its samples, and how each ended. A paced one takes samples
// no faster than they would play, so a test can stop a message midway.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/console/pcm_stream.h"

namespace zelmor::testing {

struct AudioOpening {
  std::string device;
  PcmDirection direction;
  PcmFormat format;
  std::string bytes;
  bool dropped = false;
};

struct AudioRecord {
  std::mutex mutex;
  std::vector<AudioOpening> openings;
  std::string refuse;       // the reason every opening fails with, "" to open
  bool paced = false;       // writes take as long as the samples play
  std::string capture;      // what a capture stream reads, then silence

  std::string Played() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const AudioOpening& o : openings)
      if (o.direction == PcmDirection::kPlayback) all += o.bytes;
    return all;
  }
  std::vector<PcmFormat> Formats() {
    std::lock_guard lock(mutex);
    std::vector<PcmFormat> formats;
    for (const AudioOpening& o : openings) formats.push_back(o.format);
    return formats;
  }
};

class RecordingStream final : public PcmStream {
 public:
  RecordingStream(AudioRecord& rec, std::size_t index) : rec_(rec), index_(index) {}
  std::size_t PeriodFrames() const override { return 480; }
  long Write(const std::uint8_t* data, std::size_t frames) override {
    frames = std::min(frames, PeriodFrames());
    std::chrono::microseconds period{0};
    {
      std::lock_guard lock(rec_.mutex);
      AudioOpening& o = rec_.openings[index_];
      o.bytes.append(reinterpret_cast<const char*>(data), frames * o.format.FrameBytes());
      if (rec_.paced) period = std::chrono::microseconds(1'000'000 * frames / o.format.rate);
    }
    std::this_thread::sleep_for(period);
    return static_cast<long>(frames);
  }
  long Read(std::uint8_t* data, std::size_t frames) override {
    frames = std::min(frames, PeriodFrames());
    std::lock_guard lock(rec_.mutex);
    const std::size_t bytes = frames * rec_.openings[index_].format.FrameBytes();
    for (std::size_t i = 0; i < bytes; ++i) data[i] = read_ < rec_.capture.size() ? static_cast<std::uint8_t>(rec_.capture[read_++]) : 0;
    return static_cast<long>(frames);
  }
  void Interrupt() override {}
  void Finish() override {}
  long Queued() override { return 0; }
  void Drop() override {
    std::lock_guard lock(rec_.mutex);
    rec_.openings[index_].dropped = true;
  }
  std::string Problem() const override { return {}; }

 private:
  AudioRecord& rec_;
  std::size_t index_;
  std::size_t read_ = 0;
};

inline PcmOpener RecordingOpener(AudioRecord& rec) {
  return [&rec](const std::string& device, PcmDirection direction, const PcmFormat& format,
                std::string& why) -> std::unique_ptr<PcmStream> {
    std::lock_guard lock(rec.mutex);
    if (!rec.refuse.empty()) {
      why = rec.refuse;
      return nullptr;
    }
    rec.openings.push_back({device, direction, format, {}, false});
    return std::make_unique<RecordingStream>(rec, rec.openings.size() - 1);
  };
}

}  // namespace zelmor::testing
