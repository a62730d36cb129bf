#pragma once
// Setup files: an operator's keyer settings as ten CR LF text lines —
// speed, acceleration, abbreviation, sidetone and its pitch, space ratio,
// dash weight, F1 loop and its pause, call-database switch.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logger/keyer/keyer.h"

namespace zelmor {

constexpr std::size_t kSetupLines = 10;

// What a file held, line by line; lines not read are empty.
struct SetupValues {
  std::optional<std::uint8_t> CwSpeed, QrqStep;
  std::optional<bool> AbbrevOn, SidetoneOn;
  std::optional<std::uint16_t> SidetoneHz;
  std::optional<double> SpaceRatio;
  std::optional<std::uint16_t> DashWeight;
  std::optional<bool> CqLoopEnabled;
  std::optional<std::int32_t> CqLoopDelay;
  std::optional<bool> DbaseOn;
};

// Reading stops at the first line that is missing or does not hold a
// number where one belongs; the lines before it count. `notice` then names
// the fault in one line for the operator, and is empty for a sound file.
struct SetupRead {
  SetupValues values;
  std::string notice;
};

// The ten lines of the current settings, CR LF after each.
std::string SetupFileText(Logger& logger);
SetupRead ParseSetup(std::string_view name, const std::vector<std::string>& lines);
// Takes the values into the settings in one step as the tick sees them,
// then the base timing for CwSpeed. Values that would leave no speed to
// time by, or would hold the key down for seconds, are refused and the
// setting keeps its value: a speed below 5, an acceleration taking CwSpeed +
// QrqStep over 255 (the previous one stays when it still fits, else 0), a
// dash weight outside 400..1200 and a space ratio outside 0.6..1.5 (the
// ranges the keys step through), a negative CQ delay. Returns the notice
// for the first refused value, or "".
std::string ApplySetup(Logger& logger, std::string_view name, const SetupValues& values);

// Reads `name` into the settings and discards the keys typed ahead; a
// failing read ends the program with the run-time error report. Returns the
// notice for a short or bad file, or "".
std::string ReadSetupFile(Logger& logger, std::string_view name);
// Writes the settings to `name` (its existing spelling when there is one).
// Returns 0 or the errno; the file as it was stays whole on a failure.
int WriteSetupFile(Logger& logger, std::string_view name);

}  // namespace zelmor
