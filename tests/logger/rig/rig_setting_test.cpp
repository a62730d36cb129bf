#include "logger/rig/rig_setting.h"

#include <gtest/gtest.h>

#include "logger/core/bands.h"
#include "logger/rig/radio_position.h"

namespace zelmor {
namespace {

TEST(RigSetting, AcceptedForms) {
  auto direct = ParseRigSetting("hamlib:3073:/dev/ttyUSB0:19200").rig;
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->kind, RigSetting::Kind::kDirect);
  EXPECT_EQ(direct->model, 3073);
  EXPECT_EQ(direct->device, "/dev/ttyUSB0");
  EXPECT_EQ(direct->baud, 19200);
  auto noBaud = ParseRigSetting("hamlib:1:/dev/serial/by-id/usb-IC-7300").rig;
  ASSERT_TRUE(noBaud);
  EXPECT_EQ(noBaud->device, "/dev/serial/by-id/usb-IC-7300");
  EXPECT_EQ(noBaud->baud, 0);
  auto net = ParseRigSetting("rigctld:shack.local:4533").rig;
  ASSERT_TRUE(net);
  EXPECT_EQ(net->kind, RigSetting::Kind::kRigctld);
  EXPECT_EQ(net->host, "shack.local");
  EXPECT_EQ(net->port, 4533);
  EXPECT_EQ(ParseRigSetting("rigctld:localhost").rig->port, kRigctldDefaultPort);
}

TEST(RigSetting, RefusedFormsSayWhyAndNameNoRadio) {
  EXPECT_FALSE(ParseRigSetting("").rig);
  EXPECT_TRUE(ParseRigSetting("").error.empty());  // unset: no rig, nothing to say
  for (const char* text : {"hamlib:", "hamlib:IC7300:/dev/ttyUSB0", "hamlib:3073:", "hamlib:3073:/dev/ttyUSB0:fast",
                           "rigctld:", "rigctld:host:0", "rigctld:host:70000", "flrig:localhost", "3073"}) {
    const ParsedRigSetting parsed = ParseRigSetting(text);
    EXPECT_FALSE(parsed.rig) << text;
    EXPECT_FALSE(parsed.error.empty()) << text;
  }
}

TEST(RadioPosition, BandEdgesAndModes) {
  struct Case {
    std::int64_t hz;
    int band;
  };
  for (const Case c : std::initializer_list<Case>{{1'799'999, 0},  {1'800'000, 1},  {2'000'000, 1},  {2'000'001, 0},
                                                   {3'500'000, 2},  {4'000'000, 2},  {5'357'000, 0},  {7'000'000, 3},
                                                   {7'025'000, 3},  {7'300'000, 3},  {7'300'001, 0},  {10'120'000, 0},
                                                   {14'250'000, 4}, {14'350'001, 0}, {21'450'000, 5}, {24'900'000, 0},
                                                   {28'000'000, 6}, {29'700'000, 6}, {50'100'000, 0}})
    EXPECT_EQ(ContestBandOf(c.hz), c.band) << c.hz;
  EXPECT_EQ(ContestModeOf(RadioMode::kCw), kModeCw);
  EXPECT_EQ(ContestModeOf(RadioMode::kCwReverse), kModeCw);
  EXPECT_EQ(ContestModeOf(RadioMode::kUsb), kModeSsb);
  EXPECT_EQ(ContestModeOf(RadioMode::kLsb), kModeSsb);
  EXPECT_EQ(ContestModeOf(RadioMode::kOther), 0);
}

}  // namespace
}  // namespace zelmor
