#pragma once
// Hamlib, loaded by its soname when a radio is first opened, so that a
// logger without a radio never maps it nor what it pulls in (libusb,
// libudev, libindiclient, libnova ...). Only the Hamlib radio uses it.
#include <hamlib/rig.h>

#include <optional>
#include <string>

namespace zelmor {

// The Hamlib calls the radio makes.
struct HamlibCalls {
  decltype(&::rig_init) init;
  decltype(&::rig_open) open;
  decltype(&::rig_close) close;
  decltype(&::rig_cleanup) cleanup;
  decltype(&::rig_token_lookup) tokenLookup;
  decltype(&::rig_set_conf) setConf;
  decltype(&::rig_get_freq) getFreq;
  decltype(&::rig_get_mode) getMode;
  decltype(&::rig_set_freq) setFreq;
  decltype(&::rig_set_mode) setMode;
  decltype(&::rig_set_ptt) setPtt;
  decltype(&::rig_send_morse) sendMorse;
  decltype(&::rig_stop_morse) stopMorse;
  decltype(&::rig_set_level) setLevel;
  decltype(&::rigerror) error;
  decltype(&::rig_set_debug) setDebug;
  decltype(&::rig_set_debug_callback) setDebugCallback;
};

// The calls of the library `soname`, with its diagnostics silenced (they
// would write over the screen); nothing and, in `why`, a reason short enough
// for the notice line when it is missing or not the Hamlib expected. Loading again is
// cheap once loaded; a failed load is tried afresh, so a library installed
// while the logger runs is found at the next attempt. Any thread.
std::optional<HamlibCalls> LoadHamlib(const char* soname, std::string& why);

}  // namespace zelmor
