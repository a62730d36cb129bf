#pragma once
// The sidetone's samples: a sine that starts and stops with raised-cosine
// ramps, so keying makes no clicks, and changes pitch without a jump in
// phase.
#include <cstdint>
#include <span>

namespace zelmor {

class ToneSynth {
 public:
  ToneSynth(unsigned sampleRate, double rampSeconds, double level);
  // The next samples for a target pitch (0: fade out, then silence).
  void Render(int hz, std::span<std::int16_t> out);
  // No sound left to fade out.
  bool Silent() const { return step_ == 0; }
  int RampSamples() const { return rampSteps_; }

 private:
  unsigned rate_;
  int rampSteps_;
  double amplitude_;
  double phase_ = 0;  // radians, in [0, 2π)
  double hz_ = 0;     // pitch sounding (kept through the fade-out)
  int step_ = 0;      // position on the ramp, 0 = silent
};

}  // namespace zelmor
