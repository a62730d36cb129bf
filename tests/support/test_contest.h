#pragma once
// The station most tests run: DL1ABC, single operator, single band, with
// the default CW messages.
#include "logger/core/contest_file.h"

namespace zelmor::testing {

inline ContestData TestStation(const char* category = "MIX") {
  ContestData data;
  data.OwnCall = "DL1ABC";
  data.ModeCategory = category;
  data.StationClass = "SOSB";
  data.CwMessages = DefaultCwMessages(data.OwnCall);
  return data;
}

}  // namespace zelmor::testing
