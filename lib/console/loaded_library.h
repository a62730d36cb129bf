#pragma once
// A shared library loaded by its soname when a feature first needs it, so
// that a run without the feature maps none of it (nor what it pulls in).
#include <optional>
#include <string>

namespace zelmor {

class LoadedLibrary {
 public:
  // Loads `soname` for the rest of the run: it is never closed, as such
  // libraries keep threads and global state. On failure `why` says
  // "<soname> not found" or "<soname> cannot be loaded".
  static std::optional<LoadedLibrary> Open(const char* soname, std::string& why);

  // Looks up a function by name; one that is missing is remembered.
  template <typename Call>
  void Resolve(const char* name, Call& call) {
    call = reinterpret_cast<Call>(Symbol(name));
    if (!call && missing_.empty()) missing_ = name;
  }
  // After the look-ups: whether every one was found; if not, `why` says
  // "<soname> lacks <name>" for the first missing one.
  bool Complete(std::string& why) const;

 private:
  LoadedLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
  void* Symbol(const char* name) const;

  void* handle_;
  std::string soname_;
  std::string missing_;
};

}  // namespace zelmor
