#pragma once
// Keeps the CPUs out of their deep idle states while a message is keyed.
// A core woken from deep sleep answers the keyer's timer late by tenths of
// a millisecond, which an idle machine shows as ragged element lengths; the
// kernel's PM QoS request (a latency bound written to /dev/cpu_dma_latency,
// in force while the file stays open) keeps the cores in shallow states.
// Where the device is missing or not permitted, keying goes on without it.
#include <string>

namespace zelmor {

class IdleLatencyHold {
 public:
  explicit IdleLatencyHold(std::string device = "/dev/cpu_dma_latency") : device_(std::move(device)) {}
  ~IdleLatencyHold() { Keep(false); }
  IdleLatencyHold(const IdleLatencyHold&) = delete;
  IdleLatencyHold& operator=(const IdleLatencyHold&) = delete;

  // Holds the request while `wanted`, releases it otherwise. A refused
  // request is not asked again until it was released once (the next
  // message), so a tick never pays for a failing open.
  void Keep(bool wanted);
  bool Held() const { return fd_ >= 0; }

 private:
  std::string device_;
  int fd_ = -1;
  bool refused_ = false;
};

}  // namespace zelmor
