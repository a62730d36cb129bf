#include "logger/rig/hamlib_library.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstring>

namespace zelmor {
namespace {

int Silent(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

template <typename Call>
bool Resolve(void* library, const char* name, Call& call, std::string& missing) {
  call = reinterpret_cast<Call>(::dlsym(library, name));
  if (!call && missing.empty()) missing = name;
  return call != nullptr;
}

}  // namespace

std::optional<HamlibCalls> LoadHamlib(const char* soname, std::string& why) {
  // Never closed: Hamlib keeps state (and may keep threads) for the run.
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    why = std::string(soname) + (error && std::strstr(error, "No such file") ? " not found" : " cannot be loaded");
    return std::nullopt;
  }
  HamlibCalls calls{};
  std::string missing;
  Resolve(library, "rig_init", calls.init, missing);
  Resolve(library, "rig_open", calls.open, missing);
  Resolve(library, "rig_close", calls.close, missing);
  Resolve(library, "rig_cleanup", calls.cleanup, missing);
  Resolve(library, "rig_token_lookup", calls.tokenLookup, missing);
  Resolve(library, "rig_set_conf", calls.setConf, missing);
  Resolve(library, "rig_get_freq", calls.getFreq, missing);
  Resolve(library, "rig_get_mode", calls.getMode, missing);
  Resolve(library, "rig_set_ptt", calls.setPtt, missing);
  Resolve(library, "rig_send_morse", calls.sendMorse, missing);
  Resolve(library, "rig_stop_morse", calls.stopMorse, missing);
  Resolve(library, "rig_set_level", calls.setLevel, missing);
  Resolve(library, "rigerror", calls.error, missing);
  Resolve(library, "rig_set_debug", calls.setDebug, missing);
  Resolve(library, "rig_set_debug_callback", calls.setDebugCallback, missing);
  if (!missing.empty()) {
    why = std::string(soname) + " lacks " + missing;
    return std::nullopt;
  }
  calls.setDebug(RIG_DEBUG_NONE);
  calls.setDebugCallback(Silent, nullptr);
  return calls;
}

}  // namespace zelmor
