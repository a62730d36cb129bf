// Preloaded into the logger by the tests of a machine without Hamlib, the
// NATS client and libcurl: every dlopen of one of them fails as it does
// where the library is not installed; everything else is loaded as usual.
#include <dlfcn.h>

#include <cstring>
#include <string>

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
  if (file && (std::strstr(file, "libhamlib") || std::strstr(file, "libnats") || std::strstr(file, "libcurl")))
    return real(("/nonexistent/" + std::string(file)).c_str(), mode);
  return real(file, mode);
}
