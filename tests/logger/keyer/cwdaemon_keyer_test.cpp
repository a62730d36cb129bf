// The cwdaemon back-end against a real cwdaemon on a port of its own, with
// its null keying device and no sound: what it was asked, as its own log
// says, and its answers; and against a silent peer that records what it is
// sent: the requests for an answer, and a daemon that stops answering.
#include "logger/keyer/cwdaemon_keyer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/peer_process.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

using namespace std::chrono_literals;

template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds limit) {
  for (auto waited = 0ms; waited < limit && !done(); waited += 10ms) std::this_thread::sleep_for(10ms);
  return done();
}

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
  ASSERT_TRUE(WaitFor([&] { return keyer->Answers() > 0; }, 10s));
  EXPECT_EQ(keyer->LastAnswer(), "h");
  EXPECT_EQ(keyer->Problem(), "");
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
  const int answers = keyer->Answers();
  const auto asked = std::chrono::steady_clock::now();
  keyer->Abort();
  ASSERT_TRUE(WaitFor([&] { return keyer->LastAnswer() == "break" && keyer->Answers() > answers; }, 2s));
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

// A UDP peer on this host that keeps every datagram and answers only when
// told to, to the last sender.
class SilentPeer {
 public:
  SilentPeer() {
    fd_ = BoundLoopbackSocket(SOCK_DGRAM, port_);
  }
  ~SilentPeer() { ::close(fd_); }
  int Port() const { return port_; }
  // The datagrams that came within `ms`, in order.
  std::vector<std::string> Take(int ms = 200) {
    std::vector<std::string> got;
    for (pollfd p{fd_, POLLIN, 0}; ::poll(&p, 1, ms) > 0;) {
      char buffer[512];
      socklen_t len = sizeof from_;
      const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from_), &len);
      if (n >= 0) got.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  void Answer(const std::string& text) {
    ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&from_), sizeof from_);
  }

 private:
  int fd_ = -1, port_ = 0;
  sockaddr_in from_{};
};

const std::string kAsk = "\x1bh";

TEST(CwdaemonWatchTest, AnAnswerIsAskedOnlyWhileNoneIsAwaited) {
  SilentPeer peer;
  OpenedKeyer opened = OpenCwdaemon("127.0.0.1", peer.Port(), {}, CwdaemonWatch{10s});
  ASSERT_TRUE(opened.backEnd) << opened.problem;
  opened.backEnd->Speed(40);
  for (char c : std::string("TEST")) opened.backEnd->Send(c);
  EXPECT_EQ(peer.Take(), (std::vector<std::string>{kAsk, "\x1b" "240", "T", "E", "S", "T"}))
      << "the opening's request is the one for the first text";
  peer.Answer("h\r\n");
  std::this_thread::sleep_for(300ms);
  for (char c : std::string("DE")) opened.backEnd->Send(c);
  EXPECT_EQ(peer.Take(), (std::vector<std::string>{kAsk, "D", "E"}));
  opened.backEnd->Abort();
  opened.backEnd->Send('K');
  EXPECT_EQ(peer.Take(), (std::vector<std::string>{"\x1b" "4", kAsk, "K"})) << "an abort drops the request";
}

TEST(CwdaemonWatchTest, ADaemonThatStopsAnsweringIsSaidSoUntilItAnswersAgain) {
  SilentPeer peer;
  std::atomic<int> changes{0};
  OpenedKeyer opened = OpenCwdaemon("127.0.0.1", peer.Port(), [&] { ++changes; }, CwdaemonWatch{300ms});
  ASSERT_TRUE(opened.backEnd) << opened.problem;
  opened.backEnd->Speed(60);
  for (char c : std::string("TE")) opened.backEnd->Send(c);
  EXPECT_EQ(opened.backEnd->Problem(), "") << "the text's own time first";
  ASSERT_TRUE(WaitFor([&] { return !opened.backEnd->Problem().empty(); }, 5s));
  EXPECT_EQ(opened.backEnd->Problem(), "does not answer");
  EXPECT_GE(changes.load(), 1) << "the main thread is not woken";
  peer.Take();
  peer.Answer("h\r\n");
  EXPECT_TRUE(WaitFor([&] { return opened.backEnd->Problem().empty(); }, 2s)) << opened.backEnd->Problem();
}

}  // namespace
}  // namespace zelmor::testing
