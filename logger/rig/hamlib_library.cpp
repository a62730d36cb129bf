/*
 * Opens the library by soname through LoadedLibrary and resolves every call the radio uses into
 * HamlibCalls. It then checks with Complete that all of them were found before any is called.
 */
#include "logger/rig/hamlib_library.h"

#include <cstdarg>

#include "lib/console/loaded_library.h"

namespace zelmor {
namespace {

// Drops every Hamlib diagnostic: the arguments are ignored and nothing is written.
int Silent(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

}  // namespace

std::optional<HamlibCalls> LoadHamlib(const char* soname, std::string& why) {
  std::optional<LoadedLibrary> library = LoadedLibrary::Open(soname, why);
  if (!library) return std::nullopt;
  HamlibCalls calls{};
  library->Resolve("rig_init", calls.init);
  library->Resolve("rig_open", calls.open);
  library->Resolve("rig_close", calls.close);
  library->Resolve("rig_cleanup", calls.cleanup);
  library->Resolve("rig_token_lookup", calls.tokenLookup);
  library->Resolve("rig_set_conf", calls.setConf);
  library->Resolve("rig_get_freq", calls.getFreq);
  library->Resolve("rig_get_mode", calls.getMode);
  library->Resolve("rig_set_freq", calls.setFreq);
  library->Resolve("rig_set_mode", calls.setMode);
  library->Resolve("rig_set_ptt", calls.setPtt);
  library->Resolve("rig_send_morse", calls.sendMorse);
  library->Resolve("rig_stop_morse", calls.stopMorse);
  library->Resolve("rig_set_level", calls.setLevel);
  library->Resolve("rigerror", calls.error);
  library->Resolve("rig_set_debug", calls.setDebug);
  library->Resolve("rig_set_debug_callback", calls.setDebugCallback);
  // Any name that did not resolve fails the whole load, with the reason left in why.
  if (!library->Complete(why)) return std::nullopt;
  // The debug level is set first and then the callback, so anything still printed goes to Silent.
  calls.setDebug(RIG_DEBUG_NONE);
  calls.setDebugCallback(Silent, nullptr);
  return calls;
}

}  // namespace zelmor
