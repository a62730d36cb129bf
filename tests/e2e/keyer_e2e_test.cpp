// The keyer as a transmitter sees it: the real logger keys a virtual COM1
// and every line change lands in the trace file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"
#include "tests/support/trace_file.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

using Event = TraceEvent;

// Morse of the characters an own call uses.
std::string Morse(char ch) {
  static const std::map<char, std::string> table = {
      {'A', ".-"}, {'B', "-..."}, {'C', "-.-."}, {'D', "-.."}, {'L', ".-.."}, {'1', ".----"}};
  return table.at(ch);
}

class KeyerE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("keyer-e2e");
    ContestData data = TestStation("CW");
    data.KeyingPort = 0x3F8 + 4;  // COM1's modem-control register
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(data));
    trace_ = dir_ + "/trace.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<TmuxSession> Start() {
    auto s = std::make_unique<TmuxSession>(
        BuiltProgram("zelmor") + " test", dir_,
        std::vector<std::pair<std::string, std::string>>{
            {"ZELMOR_COM1", "virtual"}, {"ZELMOR_TRACE", trace_}, {"ZELMOR_COM2", ""}, {"ZELMOR_LPT1", ""}});
    EXPECT_TRUE(s->WaitForText("STATISTICS"));
    return s;
  }
  // Waits until the trace ends with the PTT released after keying.
  bool WaitForMessageEnd(int timeoutMs = 10000) {
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
      auto events = ReadTrace(trace_);
      if (!events.empty() && events.back().line == "PTT" && events.back().value == 0 &&
          std::any_of(events.begin(), events.end(), [](const Event& e) { return e.line == "KEY"; }))
        return true;
      ::usleep(50'000);
    }
    return false;
  }
  std::string dir_, trace_;
};

TEST_F(KeyerE2e, F4SendsTheOwnCallWithItsElementLengthsAndQuitReleasesTheLines) {
  auto s = Start();
  s->SendKeys({"F4"});
  ASSERT_TRUE(WaitForMessageEnd()) << ReadFile(trace_);
  const auto events = ReadTrace(trace_);

  // PTT goes on before the first element and off after the last.
  const auto firstKey = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.line == "KEY"; });
  const auto firstPtt = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.line == "PTT"; });
  ASSERT_NE(firstPtt, events.end());
  EXPECT_EQ(firstPtt->value, 1);
  EXPECT_LT(firstPtt - events.begin(), firstKey - events.begin());

  // Key-down lengths make the elements, long gaps separate the letters.
  std::vector<long long> dots, dashes;
  std::string sent, letter;
  long long downAt = -1, upAt = -1;
  for (const Event& e : events) {
    if (e.line != "KEY") continue;
    if (e.value == 1) {
      if (upAt >= 0 && e.micros - upAt > 90'000) {
        sent += letter + " ";
        letter.clear();
      }
      downAt = e.micros;
    } else {
      const long long length = e.micros - downAt;
      (length < 90'000 ? dots : dashes).push_back(length);
      letter += length < 90'000 ? '.' : '-';
      upAt = e.micros;
    }
  }
  sent += letter;
  std::string expected;
  for (char ch : std::string("DL1ABC")) expected += Morse(ch) + " ";
  expected.pop_back();
  EXPECT_EQ(sent, expected);
  // 22 WPM: a dot is 9 keyer ticks down and a dash 27. Every eleventh period
  // of 4.99253 ms is the chained one that keys nothing, so a dot lasts 9 or
  // 10 periods and a dash 29 or 30. The medians allow for a loaded machine.
  constexpr double kPeriod = 4992.53, kSlack = 3'000;
  std::sort(dots.begin(), dots.end());
  std::sort(dashes.begin(), dashes.end());
  ASSERT_FALSE(dots.empty());
  ASSERT_FALSE(dashes.empty());
  const double dot = static_cast<double>(dots[dots.size() / 2]);
  const double dash = static_cast<double>(dashes[dashes.size() / 2]);
  EXPECT_GE(dot, 9 * kPeriod - kSlack);
  EXPECT_LE(dot, 10 * kPeriod + kSlack);
  EXPECT_GE(dash, 29 * kPeriod - kSlack);
  EXPECT_LE(dash, 30 * kPeriod + kSlack);

  s->SendKeys({"F4"});
  ::usleep(300'000);  // mid-message
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?"));
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
  const auto after = ReadTrace(trace_);
  ASSERT_FALSE(after.empty());
  int key = -1, ptt = -1;
  for (const Event& e : after) {
    if (e.line == "KEY") key = e.value;
    if (e.line == "PTT") ptt = e.value;
  }
  EXPECT_EQ(key, 0);
  EXPECT_EQ(ptt, 0);
}

// An adapter unplugged for one run must not cost the contest its port: the
// file keeps COM1, and the next run with the adapter back keys it.
TEST_F(KeyerE2e, ARunWithoutTheChosenPortKeepsItForTheNextRun) {
  {
    TmuxSession s(BuiltProgram("zelmor") + " test", dir_,
                  {{"ZELMOR_COM1", ""}, {"ZELMOR_COM2", "virtual"}, {"ZELMOR_LPT1", ""}, {"ZELMOR_LPT3", "virtual"},
                   {"ZELMOR_TRACE", trace_}});
    ASSERT_TRUE(s.WaitForText("Keying port COM1 is not on this machine; keying LPT3")) << s.Dump();
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitForText("STATISTICS"));
    s.SendKeys({"M-x"});
    ASSERT_TRUE(s.WaitForText("Are you sure ?"));
    s.Type("y");
    ASSERT_EQ(s.WaitForExit(), 0);
  }
  const std::string par = ReadFile(dir_ + "/TEST.PAR");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = par.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(par.substr(at, end - at));
  ASSERT_GE(lines.size(), 7u) << par;
  EXPECT_EQ(lines[6], std::to_string(0x3F8 + 4));

  fs::remove(trace_);
  auto s = Start();
  EXPECT_TRUE(s->WaitForText("PORT CW   :   COM1")) << s->Dump();
  s->SendKeys({"F1"});
  std::vector<Event> events;
  for (int waited = 0; waited < 5000 && LastTraced(events, "KEY") < 0; waited += 20) {
    ::usleep(20'000);
    events = ReadTrace(trace_);
  }
  ASSERT_NE(LastTraced(events, "KEY"), -1) << ReadFile(trace_);
  const auto firstKey = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.line == "KEY"; });
  const auto firstPtt = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.line == "PTT"; });
  EXPECT_LT(firstPtt - events.begin(), firstKey - events.begin());
  s->SendKeys({"M-x"});
  ASSERT_TRUE(s->WaitForText("Are you sure ?"));
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(LastTraced(ReadTrace(trace_), "KEY"), 0);
  EXPECT_EQ(LastTraced(ReadTrace(trace_), "PTT"), 0);
}

TEST_F(KeyerE2e, SigtermInTheMiddleOfAMessageReleasesKeyAndPtt) {
  auto s = Start();
  s->SendKeys({"F1"});  // the CQ message: long enough to be cut
  for (int waited = 0; waited < 5000; waited += 20) {
    const auto events = ReadTrace(trace_);
    if (std::count_if(events.begin(), events.end(), [](const Event& e) { return e.line == "KEY"; }) >= 3) break;
    ::usleep(20'000);
  }
  ::kill(s->PanePid(), SIGTERM);
  EXPECT_EQ(s->WaitForExit(), 0);
  const auto events = ReadTrace(trace_);
  int key = -1, ptt = -1;
  for (const Event& e : events) {
    if (e.line == "KEY") key = e.value;
    if (e.line == "PTT") ptt = e.value;
  }
  EXPECT_EQ(key, 0) << ReadFile(trace_);
  EXPECT_EQ(ptt, 0) << ReadFile(trace_);
}


// A contest set up on a machine without a port keys nothing when a port is
// there later: the start-up names the command that binds it, and the port
// keys only once the operator has typed it.
TEST_F(KeyerE2e, AContestWithoutAPortNamesTheCommandForThePortFoundLater) {
  WriteFile(dir_ + "/TEST.PAR", ContestFileText(TestStation("CW")));  // set up without a port
  auto s = Start();
  ASSERT_TRUE(s->WaitForRow(25, "No keying port in this contest - type COM1 to key through virtual")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(7, "PORT CW   :       ")) << s->Dump();
  s->SendKeys({"F4"});
  ::usleep(1'500'000);
  for (const Event& e : ReadTrace(trace_)) EXPECT_NE(e.line, "KEY") << "a port the operator never chose is keyed";
  s->Type("COM1");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(7, "PORT CW   :   COM1")) << s->Dump();
  s->SendKeys({"F4"});
  EXPECT_TRUE(WaitForMessageEnd()) << ReadFile(trace_);
}

}  // namespace
}  // namespace zelmor::testing
