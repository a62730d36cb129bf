// The cwdaemon back-end against a real cwdaemon on a port of its own, with
// its null keying device and no sound: what it was asked, as its own log
// says, and its answers.
#include "logger/keyer/cwdaemon_keyer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/peer_process.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

using namespace std::chrono_literals;

class CwdaemonKeyerTest : public InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    const std::string program = FindProgram("cwdaemon");
    if (program.empty()) GTEST_SKIP() << "cwdaemon is not installed (Debian package cwdaemon)";
    port_ = FreeLocalPort(SOCK_DGRAM);
    log_ = (WorkDir() / "cwdaemon.log").string();
    ASSERT_TRUE(daemon_.Start({program, "-n", "-d", "null", "-x", "n", "-p", std::to_string(port_), "-y", "i",
                               "-f", log_},
                              (WorkDir() / "cwdaemon.out").string()));
    // Ready once its socket is bound: the port is taken then.
    for (int i = 0; i < 300 && FreeLocalPort(SOCK_DGRAM, port_) != 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(daemon_.Running()) << Log();
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::unique_ptr<CwdaemonKeyer> Open() {
    OpenedKeyer opened = OpenCwdaemon("127.0.0.1", port_);
    EXPECT_EQ(opened.problem, "");
    return std::unique_ptr<CwdaemonKeyer>(static_cast<CwdaemonKeyer*>(opened.backEnd.release()));
  }

  int port_ = 0;
  std::string log_;
  PeerProcess daemon_;
};

TEST_F(CwdaemonKeyerTest, AMessageIsSentAndAnsweredWhenItHasBeenSent) {
  auto keyer = Open();
  ASSERT_TRUE(keyer);
  keyer->Speed(40);
  for (char c : std::string("TEST DE SP9")) keyer->Send(c);
  EXPECT_EQ(keyer->WaitForAnswer(10000), "h");
  daemon_.Stop();  // its log is complete once it has ended
  const std::string log = Log();
  EXPECT_NE(log.find("requested morse speed [wpm]: \"40\""), std::string::npos) << log;
  const std::string queued = "Morse character \"";
  std::string sent;
  for (std::size_t at = log.find(queued); at != std::string::npos; at = log.find(queued, at + 1))
    if (log.compare(at + queued.size() + 2, 4, " to ") == 0) sent += log[at + queued.size()];
  EXPECT_EQ(sent, "TEST DE SP9");
}

TEST_F(CwdaemonKeyerTest, AnAbortStopsTheDaemonAtOnce) {
  auto keyer = Open();
  ASSERT_TRUE(keyer);
  keyer->Speed(20);
  for (char c : std::string("CQ CQ CQ TEST")) keyer->Send(c);
  std::this_thread::sleep_for(300ms);
  const auto asked = std::chrono::steady_clock::now();
  keyer->Abort();
  EXPECT_EQ(keyer->WaitForAnswer(2000), "break");
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms);
  // "break" is the daemon's answer once it has stopped and let the PTT go.
}

TEST_F(CwdaemonKeyerTest, ADaemonThatIsNotThereIsSaidSo) {
  daemon_.Stop();
  const OpenedKeyer opened = OpenCwdaemon("127.0.0.1", port_);
  EXPECT_FALSE(opened.backEnd);
  EXPECT_EQ(opened.problem, "no cwdaemon answers: Connection refused");
  EXPECT_EQ(OpenCwdaemon("no-such-host.invalid", port_).problem.substr(0, 22), "no-such-host.invalid: ");
}

}  // namespace
}  // namespace zelmor::testing
