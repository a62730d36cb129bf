// The last-resort release speaks to rigctld over a connection of its own.
#include "logger/rig/rigctld_release.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>

namespace zelmor {
namespace {

// A listening socket on a free loopback port that records one request.
struct FakeRigctld {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  FakeRigctld() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 1);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~FakeRigctld() { ::close(fd); }
  std::string Serve() {
    const int c = ::accept(fd, nullptr, nullptr);
    char buf[64];
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    ::send(c, "RPRT 0\n", 7, MSG_NOSIGNAL);
    ::close(c);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
  }
};

TEST(RigctldRelease, APttLeftOnIsSwitchedOffAndAPttOffIsLeftAlone) {
  FakeRigctld rigctld;
  RigSetting setting;
  setting.kind = RigSetting::Kind::kRigctld;
  setting.host = "127.0.0.1";
  setting.port = rigctld.port;
  ArmRigctldRelease(setting);
  std::atomic<bool> pttOn{false};
  SetRigctldReleasePtt(&pttOn);
  ReleaseRigctldPttNow();  // off: no connection at all
  auto request = std::async(std::launch::async, [&] { return rigctld.Serve(); });
  EXPECT_EQ(request.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  pttOn = true;
  ReleaseRigctldPttNow();
  EXPECT_EQ(request.get(), "T 0\n");
  SetRigctldReleasePtt(nullptr);
}

}  // namespace
}  // namespace zelmor
