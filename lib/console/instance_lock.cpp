#include "lib/console/instance_lock.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>

namespace zelmor {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::Acquire(const std::string& program, const std::string& name) {
  char dir[PATH_MAX];
  if (!::realpath(".", dir)) return true;  // cannot tell: do not stand in the way
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // An abstract socket name: unique per directory and contest, gone with the process.
  const std::string key = program + ":" + std::to_string(std::hash<std::string>{}(std::string(dir) + "/" + upper));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::size_t n = std::min(key.size(), sizeof addr.sun_path - 2);
  std::memcpy(addr.sun_path + 1, key.data(), n);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

long long LargestFreeBlock() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 1LL << 30;
  return static_cast<long long>(pages) * size;
}

}  // namespace zelmor
