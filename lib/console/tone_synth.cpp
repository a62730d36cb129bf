/*
 * Turns a target pitch into 16-bit sine samples whose gain follows a raised-cosine ramp of
 * rampSteps_ samples; the ramp position, phase and sounding pitch persist between Render calls, so
 * successive buffers join without clicks.
 */
#include "lib/console/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelmor {

ToneSynth::ToneSynth(unsigned sampleRate, double rampSeconds, double level)
    : rate_(sampleRate),
      rampSteps_(std::max(1, static_cast<int>(std::lround(rampSeconds * sampleRate)))),
      amplitude_(std::clamp(level, 0.0, 1.0) * 32767.0) {}

void ToneSynth::Render(int hz, std::span<std::int16_t> out) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  if (hz > 0) hz_ = hz;
  for (std::int16_t& sample : out) {
    if (hz > 0)
      step_ = std::min(step_ + 1, rampSteps_);
    else if (step_ > 0)
      --step_;
    if (step_ == 0) {
      // Silent: the next tone starts at a zero crossing.
      phase_ = 0;
      sample = 0;
      continue;
    }
    // With rampSteps_ 240 (0.005 s at 48000 Hz), step 120 gives 0.5 - 0.5 * cos(pi / 2) = 0.5.
    const double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * step_ / rampSteps_);
    sample = static_cast<std::int16_t>(std::lround(amplitude_ * gain * std::sin(phase_)));
    phase_ += kTwoPi * hz_ / rate_;
    if (phase_ >= kTwoPi) phase_ -= kTwoPi;
  }
}

}  // namespace zelmor
