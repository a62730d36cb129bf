/*
 * Tests the software tone synthesizer and the ALSA tone output. The ToneSynth tests render 16-bit
 * samples at 48 kHz: pitch is judged by counting sign changes, level by the peak, the attack by a
 * raised-cosine bound, and a pitch change by the largest step between neighbouring samples. The
 * AlsaTone fixture writes its own ALSA configuration and points ALSA_CONFIG_PATH at it.
 * OpenAlsaTone then runs against a discarding device, or against no device at all, and the tests
 * compare the trace events that On and Off produce.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "lib/console/tone_alsa.h"
#include "lib/console/tone_synth.h"
#include "tests/lib/console/recording_trace.h"
#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

constexpr unsigned kRate = 48000;
constexpr double kRamp = 0.005, kLevel = 0.5;
// The largest amplitude expected at level 0.5: 32767 * 0.5 = 16383.5.
constexpr double kFullScale = 32767 * kLevel;

std::vector<std::int16_t> Render(ToneSynth& synth, int hz, double seconds) {
  // The sample count truncates seconds times rate; for example, 0.1 s gives 4800 samples. The
  // synth keeps its state between calls, so consecutive renders continue one signal.
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate));
  synth.Render(hz, out);
  return out;
}

// Zero samples are skipped and do not reset the last sign, so +, 0, - counts as one change.
int SignChanges(const std::vector<std::int16_t>& s) {
  int changes = 0;
  int last = 0;
  for (std::int16_t v : s) {
    const int sign = (v > 0) - (v < 0);
    if (sign != 0 && last != 0 && sign != last) ++changes;
    if (sign != 0) last = sign;
  }
  return changes;
}

int Peak(const std::vector<std::int16_t>& s) {
  int peak = 0;
  // The sample is widened to int before abs, because -32768 has no positive int16.
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

TEST(ToneSynth, SoundsTheAskedPitchAtTheAskedLevel) {
  for (int hz : {300, 500, 800, 1200}) {
    ToneSynth synth(kRate, kRamp, kLevel);
    // Discards the attack so that the next render is at full level.
    Render(synth, hz, kRamp);  // past the ramp
    const auto steady = Render(synth, hz, 0.1);
    // For example, 300 Hz over 0.1 s gives 60 crossings; the tolerance of 2 covers partial cycles
    // at the ends.
    const double crossings = 2 * hz * 0.1;
    EXPECT_NEAR(SignChanges(steady), crossings, 2) << hz;
    // kFullScale truncates to 16383; the +1 allows for rounding to a sample.
    EXPECT_LE(Peak(steady), static_cast<int>(kFullScale) + 1) << hz;
    EXPECT_GE(Peak(steady), static_cast<int>(kFullScale * 0.99)) << hz;
  }
}

TEST(ToneSynth, RampsFollowARaisedCosine) {
  ToneSynth synth(kRate, kRamp, kLevel);
  const int hz = 600;
  const auto attack = Render(synth, hz, kRamp);
  ASSERT_EQ(static_cast<int>(attack.size()), synth.RampSamples());
  for (std::size_t i = 0; i < attack.size(); ++i) {
    // The +1 in (i + 1) gives the last ramp sample a gain of exactly 1.
    const double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 1) / synth.RampSamples());
    EXPECT_LE(std::abs(attack[i]), kFullScale * gain + 1) << i;
  }
  // The release takes as long, then silence.
  const auto release = Render(synth, 0, kRamp);
  // The synth is already silent after a release render of one ramp's length.
  EXPECT_TRUE(synth.Silent());
  EXPECT_GT(Peak(release), 0);
  EXPECT_LT(std::abs(release.back()), kFullScale * 0.01);
  const auto after = Render(synth, 0, 0.01);
  EXPECT_EQ(Peak(after), 0);
}

TEST(ToneSynth, SilenceIsZeros) {
  ToneSynth synth(kRate, kRamp, kLevel);
  EXPECT_TRUE(synth.Silent());
  EXPECT_EQ(Peak(Render(synth, 0, 0.05)), 0);
}

TEST(ToneSynth, PitchChangesWithoutAJump) {
  ToneSynth synth(kRate, kRamp, kLevel);
  // 830 samples is 8.65 cycles of 500 Hz, so the switch to 900 Hz falls partway through a cycle.
  std::vector<std::int16_t> samples = Render(synth, 500, 0.0173);
  const auto higher = Render(synth, 900, 0.01);
  samples.insert(samples.end(), higher.begin(), higher.end());
  // The biggest step a full-level sine of 900 Hz can make between samples.
  const double maxStep = kFullScale * 2 * std::numbers::pi * 900 / kRate + 2;
  for (std::size_t i = 1; i < samples.size(); ++i)
    EXPECT_LE(std::abs(samples[i] - samples[i - 1]), maxStep) << i;
}

// ALSA pointed at a configuration of our own, so no test touches a sound
// card: a "default" that discards everything, or no "default" at all.
class AlsaTone : public testing::InWorkDir {
 protected:
  void UseConfig(const std::string& text) {
    Put("asound.conf", text);
    ::setenv("ALSA_CONFIG_PATH", (WorkDir() / "asound.conf").c_str(), 1);
  }
  // Clears the variable so that ALSA in later tests no longer reads this configuration.
  void TearDown() override {
    ::unsetenv("ALSA_CONFIG_PATH");
    InWorkDir::TearDown();
  }
};

// The first configuration makes "default" a null PCM that discards samples; the second defines
// only another name, so opening "default" finds no device.
const std::vector<std::string> kConfigs = {
    "pcm.!default {\n  type null\n}\n",
    "pcm.elsewhere {\n  type null\n}\n",
};

TEST_F(AlsaTone, TracesChangesOnlyWithOrWithoutADevice) {
  struct Step {
    int hz;  // 0: Off
    const char* traced;  // nullptr: nothing
  };
  // Repeating the current pitch or repeating Off traces nothing. The table shows 18 and 10 Hz
  // treated as Off: 18 after an Off traces nothing, and 10 after 19 traces "TONE 0".
  const std::vector<Step> steps = {
      {600, "TONE 600"}, {600, nullptr}, {600, nullptr}, {700, "TONE 700"}, {0, "TONE 0"},
      {0, nullptr},      {18, nullptr},  {19, "TONE 19"}, {10, "TONE 0"},
  };
  // Both configurations expect the same trace, so tracing does not depend on whether a device
  // opened.
  for (const auto& config : kConfigs) {
    UseConfig(config);
    testing::RecordingTrace trace;
    std::vector<std::string> expected;
    {
      // The tone is scoped to this block, so it is destroyed while 500 Hz is still sounding.
      auto tone = OpenAlsaTone(trace, "default");
      for (const auto& step : steps) {
        if (step.hz == 0)
          tone->Off();
        else
          tone->On(step.hz);
        if (step.traced != nullptr) expected.push_back(step.traced);
      }
      tone->On(500);
      expected.push_back("TONE 500");
    }  // closing while a tone sounds must not hang
    EXPECT_EQ(trace.Take(), expected) << config;
  }
}

TEST_F(AlsaTone, KeepsSoundingThroughAKeyingPattern) {
  UseConfig(kConfigs.front());
  testing::RecordingTrace trace;
  constexpr int kElements = 20, kTicksDown = 9;
  auto tone = OpenAlsaTone(trace, "default");
  for (int element = 0; element < kElements; ++element) {
    for (int tick = 0; tick < kTicksDown; ++tick) tone->On(650);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the generator plays on
    tone->Off();
  }
  const auto events = trace.Take();
  // Each element traces one "TONE 650" and one "TONE 0", giving 40 events; the eight repeated On
  // calls per element trace nothing.
  ASSERT_EQ(events.size(), 2u * kElements);
  for (std::size_t i = 0; i < events.size(); ++i)
    EXPECT_EQ(events[i], i % 2 == 0 ? "TONE 650" : "TONE 0");
}

}  // namespace
}  // namespace zelmor
