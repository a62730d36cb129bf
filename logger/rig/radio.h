#pragma once
// A radio reached by CAT, behind the smallest interface the rig link needs,
// so tests drive the link with a recorder instead of Hamlib. Every call may
// block for the radio's time-out; only the rig thread makes them.
#include <memory>
#include <string>

#include "logger/rig/radio_position.h"
#include "logger/rig/rig_setting.h"

namespace zelmor {

class Radio {
 public:
  virtual ~Radio() = default;
  // Each returns "" when the radio answered, else the reason it did not.
  virtual std::string Open() = 0;
  virtual std::string Read(RadioReading& reading) = 0;
  virtual std::string SetPtt(bool on) = 0;
  // Tunes to `hz` in the contest mode `mode` (kModeCw, kModeSsb; 0 keeps it).
  virtual std::string Tune(std::int64_t /*hz*/, int /*mode*/) { return "the radio cannot be tuned"; }
  // The radio's own keyer: send text in Morse, stop at once, set its speed.
  // A radio without them answers why.
  virtual std::string SendMorse(const std::string& /*text*/) { return "the radio cannot send Morse"; }
  virtual std::string StopMorse() { return "the radio cannot stop its Morse"; }
  virtual std::string SetKeySpeed(int /*wpm*/) { return "the radio cannot set its keyer speed"; }
  // Closes a radio that is open; harmless on a closed one.
  virtual void Close() = 0;
};

// The run-time library of the Hamlib the logger is built against.
constexpr const char* kHamlibSoname = "libhamlib.so.4";

// The radio of the setting through Hamlib (closed until Open). The library
// (`soname`) is loaded at the first Open; while it cannot be, Open says why.
std::unique_ptr<Radio> MakeHamlibRadio(const RigSetting& setting, const char* soname = kHamlibSoname);

}  // namespace zelmor
