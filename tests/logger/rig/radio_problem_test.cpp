// A radio that does not answer is reported with where it was looked for and
// what is wrong there.
#include "logger/rig/radio_problem.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

// A loopback port that takes connections (listening) or refuses them (bound
// only); either way no other program gets it while the test runs.
struct LoopbackPort {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  explicit LoopbackPort(bool listening) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (listening) ::listen(fd, 1);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~LoopbackPort() { ::close(fd); }
};

RigSetting Rigctld(int port) {
  RigSetting s;
  s.kind = RigSetting::Kind::kRigctld;
  s.host = "127.0.0.1";
  s.port = port;
  return s;
}

RigSetting Direct(const std::string& device) {
  RigSetting s;
  s.model = 1;
  s.device = device;
  return s;
}

class RadioProblemTest : public testing::InWorkDir {};

TEST_F(RadioProblemTest, TheReasonNamesThePlaceAndWhatIsWrongThere) {
  const LoopbackPort refusing(false), listening(true);
  Put("ttyFAKE", "");
  const std::string dir = WorkDir().string();
  const std::string refused = "127.0.0.1:" + std::to_string(refusing.port);
  const std::string taken = "127.0.0.1:" + std::to_string(listening.port);
  const struct {
    const char* what;
    RigSetting setting;
    std::string reason;
  } cases[] = {
      {"rigctld not running", Rigctld(refusing.port), "rigctld " + refused + ": connection refused"},
      {"rigctld there, the radio not", Rigctld(listening.port), "rigctld " + taken + ": IO error"},
      {"no such serial device", Direct(dir + "/ttyNONE"), dir + "/ttyNONE: no such file or directory"},
      {"the device there", Direct(dir + "/ttyFAKE"), dir + "/ttyFAKE: IO error"},
      {"a model without a port", Direct(""), "IO error"},
  };
  for (const auto& c : cases) EXPECT_EQ(RadioProblem(c.setting, "IO error"), c.reason) << c.what;
}

}  // namespace
}  // namespace zelmor
