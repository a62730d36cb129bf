#pragma once
// Keeps a second copy of a program off the same contest: a lock named after
// the directory and the contest, held while the program runs and released by
// the system however the program ends (no stale lock files).
#include <string>

namespace zelmor {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock for `name` in the current directory; false when another
  // process holds it.
  bool Acquire(const std::string& program, const std::string& name);

 private:
  int fd_ = -1;
};

// The largest block of memory the program could take, in bytes.
long long LargestFreeBlock();

}  // namespace zelmor
