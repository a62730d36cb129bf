#include "lib/console/loaded_library.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

namespace zelmor {

std::optional<LoadedLibrary> LoadedLibrary::Open(const char* soname, std::string& why) {
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = std::string(soname) + (error && std::strstr(error, "No such file") ? " not found" : " cannot be loaded");
    return std::nullopt;
  }
  return LoadedLibrary(handle, soname);
}

void* LoadedLibrary::Symbol(const char* name) const { return ::dlsym(handle_, name); }

bool LoadedLibrary::Complete(std::string& why) const {
  if (missing_.empty()) return true;
  why = soname_ + " lacks " + missing_;
  return false;
}

}  // namespace zelmor
