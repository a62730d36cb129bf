// Hamlib is loaded when a radio is first opened; a library that is missing,
// or is not Hamlib, is named in the radio's answer, which the notice shows.
#include <gtest/gtest.h>

#include "logger/rig/radio.h"

namespace zelmor::testing {
namespace {

RigSetting DummyRadio() {
  RigSetting dummy;
  dummy.model = 1;  // Hamlib's dummy radio: answers without a device
  dummy.device = "dummy";
  return dummy;
}

TEST(HamlibLibrary, ALibraryThatCannotServeIsNamedAtEveryOpen) {
  struct Case {
    const char* soname;
    const char* reason;
  };
  for (const Case& c : {Case{"libhamlib-not-installed.so.4", "libhamlib-not-installed.so.4 not found"},
                        Case{"libm.so.6", "libm.so.6 lacks rig_init"}}) {
    std::unique_ptr<Radio> radio = MakeHamlibRadio(DummyRadio(), c.soname);
    EXPECT_EQ(radio->Open(), c.reason);
    EXPECT_EQ(radio->Open(), c.reason) << "tried afresh";
    RadioReading reading;
    EXPECT_EQ(radio->Read(reading), "not open");
    EXPECT_EQ(radio->SetPtt(false), "not open");
    radio->Close();
  }
}

TEST(HamlibLibrary, TheInstalledLibraryDrivesHamlibsDummyRadio) {
  std::unique_ptr<Radio> radio = MakeHamlibRadio(DummyRadio());
  ASSERT_EQ(radio->Open(), "");
  RadioReading reading;
  EXPECT_EQ(radio->Read(reading), "");
  EXPECT_GT(reading.hz, 0);
  radio->Close();
  EXPECT_EQ(radio->Read(reading), "not open");
}

}  // namespace
}  // namespace zelmor::testing
