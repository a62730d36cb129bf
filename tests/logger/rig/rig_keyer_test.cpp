// The radio's own keyer through a real rigctld running Hamlib's dummy radio
// (-m 1) on a port of its own: the Morse, the speed and the stop reach it,
// as its own log says; and a radio that refuses is said so.
#include "logger/rig/rig_keyer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "logger/rig/rig_link.h"
#include "tests/logger/rig/recorder_radio.h"
#include "tests/support/peer_process.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

using namespace std::chrono_literals;

class RigKeyerTest : public InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    const std::string program = FindProgram("rigctld");
    if (program.empty()) GTEST_SKIP() << "rigctld is not installed (Debian package libhamlib-utils)";
    port_ = FreeLocalPort(SOCK_STREAM);
    log_ = (WorkDir() / "rigctld.out").string();
    ASSERT_TRUE(rigctld_.Start({program, "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port_), "-vvvvv"}, log_));
    ASSERT_TRUE(WaitForTcpListener(port_)) << "rigctld does not listen";
    RigSetting setting;
    setting.kind = RigSetting::Kind::kRigctld;
    setting.host = "127.0.0.1";
    setting.port = port_;
    link_ = RigLink::Start(MakeHamlibRadio(setting), {}, RigTiming{50, 100});
    for (int i = 0; i < 500 && !link_->Report().answering; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(link_->Report().answering) << link_->Report().problem;
  }
  void TearDown() override {
    if (link_) link_->Stop();
  }
  // rigctld's log once it has ended (complete then).
  std::string FinalLog() {
    link_->Stop();
    rigctld_.Stop();
    std::ifstream in(log_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Idle() {
    for (int i = 0; i < 500 && !link_->MorseIdle(); ++i) std::this_thread::sleep_for(10ms);
    return link_->MorseIdle();
  }

  int port_ = 0;
  std::string log_;
  PeerProcess rigctld_;
  std::shared_ptr<RigLink> link_;
};

TEST_F(RigKeyerTest, MorseSpeedAndStopReachTheRadio) {
  auto keyer = MakeRigKeyer(link_);
  keyer->Speed(28);
  for (char c : std::string("CQ TEST")) {
    keyer->Send(c);
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(Idle());
  keyer->Abort();
  ASSERT_TRUE(Idle());
  const std::string log = FinalLog();
  EXPECT_NE(log.find("dummy_set_level called: KEYSPD 28"), std::string::npos) << log;
  // The characters arrive in one or more commands, in order (rigctld's log
  // puts a blank before each command's text).
  std::string sent;
  const std::string command = "rigctl(d): b 'currVFO' ' ";
  for (std::size_t at = log.find(command); at != std::string::npos; at = log.find(command, at + 1)) {
    const std::size_t from = at + command.size();
    sent += log.substr(from, log.find('\'', from) - from);
  }
  EXPECT_EQ(sent, "CQ TEST");
  EXPECT_NE(log.find("stop_morse", log.rfind(command)), std::string::npos) << "the stop after the text";
}

// A radio without a keyer of its own: the reason reaches the notice.
TEST(RigKeyerRefusalTest, ARadioThatCannotSendMorseSaysSo) {
  auto bench = std::make_shared<RadioBench>();
  auto link = RigLink::Start(std::make_unique<RecorderRadio>(bench), {}, RigTiming{5, 5});
  auto keyer = MakeRigKeyer(link);
  keyer->Send('E');
  for (int i = 0; i < 500 && link->Report().problem.empty(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(link->Report().problem, "Morse: the radio cannot send Morse");
  link->Stop();
}

}  // namespace
}  // namespace zelmor::testing
