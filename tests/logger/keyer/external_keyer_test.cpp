// The keyer keying through an external keyer: the same text at the same
// moments as on the lines, aborts and speed changes where they belong, the
// setting and its notices, and the way back to the lines.
#include "logger/keyer/external_keyer.h"

#include <gtest/gtest.h>

#include "lib/ui/error_box.h"
#include "logger/keyer/choose_keyer.h"
#include "logger/keyer/cq_loop.h"
#include "logger/keyer/keyer_setting.h"
#include "logger/keyer/messages.h"
#include "logger/keyer/timing.h"
#include "logger/keyer/traced_back_end.h"
#include "tests/lib/console/recording_trace.h"
#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

TEST(KeyerSettingTest, ValuesAreReadOrRefusedWithAReason) {
  const struct {
    const char* value;
    KeyerKind kind;
    std::string device, host;
    int port;
    bool refused;
  } cases[] = {
      {nullptr, KeyerKind::kLines, "", "", 6789, false},
      {"", KeyerKind::kLines, "", "", 6789, false},
      {"winkeyer:/dev/ttyUSB0", KeyerKind::kWinKeyer, "/dev/ttyUSB0", "", 6789, false},
      {"winkeyer:", KeyerKind::kWinKeyer, "", "", 6789, true},
      {"cwdaemon:localhost", KeyerKind::kCwdaemon, "", "localhost", 6789, false},
      {"cwdaemon:10.0.0.2:7000", KeyerKind::kCwdaemon, "", "10.0.0.2", 7000, false},
      {"cwdaemon:[::1]:7001", KeyerKind::kCwdaemon, "", "::1", 7001, false},
      {"cwdaemon:host:0", KeyerKind::kCwdaemon, "", "host", 6789, true},
      {"cwdaemon:host:99999", KeyerKind::kCwdaemon, "", "host", 6789, true},
      {"cwdaemon:host:", KeyerKind::kCwdaemon, "", "host", 6789, true},
      {"cwdaemon:", KeyerKind::kCwdaemon, "", "", 6789, true},
      {"rig", KeyerKind::kRig, "", "", 6789, false},
      {"winkey", KeyerKind::kLines, "", "", 6789, true},
  };
  for (const auto& c : cases) {
    const KeyerSetting s = ParseKeyerSetting(c.value);
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.problem.empty(), !c.refused) << s.problem;
    if (c.refused) continue;
    EXPECT_EQ(s.device, c.device);
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.port, c.port);
  }
}

// What the external keyer got, stamped with the fixture's tick.
struct Handed {
  long tick;
  std::string what;  // "C", " ", "SPEED 32", "ABORT", "RESUMED", "CLOSED"
  bool operator==(const Handed&) const = default;
};
void PrintTo(const Handed& h, std::ostream* os) { *os << h.tick << " " << h.what; }

class RecordingBackEnd final : public KeyingBackEnd {
 public:
  RecordingBackEnd(std::vector<Handed>& log, const long& tick) : log_(log), tick_(tick) {}
  ~RecordingBackEnd() override { log_.push_back({tick_, "CLOSED"}); }
  void Send(char c) override { log_.push_back({tick_, std::string(1, c)}); }
  void Speed(int wpm) override { log_.push_back({tick_, "SPEED " + std::to_string(wpm)}); }
  void Abort() override { log_.push_back({tick_, "ABORT"}); }
  void Resume() override { log_.push_back({tick_, "RESUMED"}); }

 private:
  std::vector<Handed>& log_;
  const long& tick_;
};

TEST(ChooseKeyerTest, EachSettingGivesItsNameAndTheReasonItCannotKey) {
  RecordingTrace trace;
  std::vector<Handed> log;
  const long tick = 0;
  KeyerOpeners openers;
  openers.cwdaemon = [&](const std::string& host, int port) {
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 6800);
    return OpenedKeyer{std::make_unique<RecordingBackEnd>(log, tick), ""};
  };
  EXPECT_TRUE(ChooseExternalKeyer(nullptr, trace, openers).name.empty());
  const ExternalKeyer bad = ChooseExternalKeyer("paddle", trace, openers);
  EXPECT_EQ(bad.name, "NONE");
  EXPECT_EQ(bad.setting, "ZELMOR_KEYER=paddle");
  EXPECT_FALSE(bad.problem.empty());
  const ExternalKeyer rig = ChooseExternalKeyer("rig", trace, openers);
  EXPECT_EQ(rig.name, "RIG");
  EXPECT_EQ(rig.problem, "no radio is set (ZELMOR_RIG)");
  const ExternalKeyer cwd = ChooseExternalKeyer("cwdaemon:127.0.0.1:6800", trace, openers);
  EXPECT_EQ(cwd.name, "CWD");
  ASSERT_TRUE(cwd.problem.empty());
  OpenedKeyer opened = cwd.open();
  ASSERT_TRUE(opened.backEnd);
  // Opened back-ends are traced: what they are handed, once per change.
  opened.backEnd->Speed(22);
  opened.backEnd->Speed(22);
  opened.backEnd->Abort();  // nothing handed yet: nothing to stop
  opened.backEnd->Send('E');
  opened.backEnd->Abort();
  EXPECT_EQ(trace.Take(), (std::vector<std::string>{"SPEED 22", "TEXT E", "ABORT"}));
}

// One character as heard: the tick its first element began and its
// elements; a character cut by an abort keeps the elements it got.
struct Heard {
  long start;
  std::string code;
  bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* os) { *os << h.start << ' ' << h.code; }

class ExternalKeyerTest : public KeyerTest {
 protected:
  void UseExternalKeyer(std::string problem = "") {
    ExternalKeyer& external = keyer().machine.external;
    external.name = "WK";
    external.setting = "ZELMOR_KEYER=winkeyer:/dev/wk";
    external.open = [this, problem] {
      ++opens_;
      if (!problem.empty()) return OpenedKeyer{nullptr, problem};
      return OpenedKeyer{TracedBackEnd(std::make_unique<RecordingBackEnd>(handed_, rec_.tick), trace_), ""};
    };
  }
  // Both runs start on the same phase of the timebase.
  void FromTheTop() {
    auto lock = LockKeyer(logger_);
    rec_.tick = 0;
    keyer().TickDivider = 0;
    keyer().ClockCountdown = 0;
    keyer().PttLeadCounter = -1;
    keyer().CqLoopTimer = 0;
    logger_.flags.CqLoopEnabled = false;
    logger_.flags.CqLoopPaused = false;
    logger_.flags.TypeAheadOn = false;
  }
  std::vector<Handed> Taken() { return std::exchange(handed_, {}); }
  // The keyer outlives this fixture's members: it lets its back-end go
  // while the recording and the trace still exist.
  void TearDown() override {
    auto lock = LockKeyer(logger_);
    keyer().backEnd.reset();
  }

  // The lines read back character by character. The sequences key at 22
  // and 32 WPM: element gaps are at most 8 ticks, letter gaps at least 21,
  // dots at most 9 and dashes at least 18.
  std::vector<Heard> HeardOnLines() {
    std::vector<Heard> heard;
    const auto marks = Marks();
    for (std::size_t i = 0; i < marks.size(); ++i) {
      if (i == 0 || marks[i].down - marks[i - 1].up > 14) heard.push_back({marks[i].down, ""});
      heard.back().code += marks[i].Length() <= 13 ? '.' : '-';
    }
    return heard;
  }
  // The characters handed over; one an abort followed before its elements
  // were all keyed is cut to those the lines keyed, which the caller checks.
  static std::vector<Heard> HeardByExternal(const std::vector<Handed>& log) {
    std::vector<Heard> heard;
    for (const Handed& h : log)
      if (h.what.size() == 1 && h.what != " ") heard.push_back({h.tick, std::string(MorseCode(h.what[0]))});
    return heard;
  }
  // The characters handed over right before an abort: the ones it may cut.
  static std::vector<long> CutStarts(const std::vector<Handed>& log) {
    std::vector<long> cut;
    long last = -1;
    for (const Handed& h : log) {
      if (h.what.size() == 1 && h.what != " ") last = h.tick;
      if (h.what == "ABORT" && last >= 0) cut.push_back(std::exchange(last, -1));
    }
    return cut;
  }
  void OnEntry(int nr, std::string_view call) {
    logger_.table.CurrentRecord = logger_.table.NextRecord = nr;
    logger_.Current().Call = call;
    logger_.Current().RstSent = "599";
  }
  void TypeInCall(char ch) {
    auto lock = LockKeyer(logger_);
    logger_.Current().Call = logger_.Current().Call.Str() + ch;
    TypeAheadAddHeld(logger_, ch);
  }

  std::vector<Handed> handed_;
  RecordingTrace trace_;
  int opens_ = 0;
};

// The operator's sequences, each run once on the lines and once through the
// external keyer from the same state: the keyer hears the same text, each
// character handed over on the tick the lines pressed its first element.
TEST_F(ExternalKeyerTest, TheSameSequencesGiveTheSameTextAtTheSameTicks) {
  logger_.contest.QrqStep = 10;
  const struct {
    const char* name;
    std::function<void()> run;
  } sequences[] = {
      {"F2 exchange with speed markers",
       [&] {
         OnEntry(7, "SP9ABC");
         SendMessageKey(logger_, keys::F(2));
         TimerTicks(1500);
       }},
      {"INS with the call typed ahead",
       [&] {
         OnEntry(12, "DL");
         SendMessageKey(logger_, keys::kInsert);
         TimerTicks(60);
         TypeInCall('1');
         TimerTicks(90);
         TypeInCall('A');
         TypeInCall('B');
         TimerTicks(1500);
       }},
      {"a duplicate found during the exchange",
       [&] {
         OnEntry(3, "OK1XYZ");
         SendMessageKey(logger_, keys::F(10));
         TimerTicks(200);
         AbortForDupe(logger_);
         TimerTicks(1500);
       }},
      {"Esc in the middle of the CQ",
       [&] {
         SendMessageKey(logger_, keys::F(1));
         TimerTicks(180);
         OnEscape(logger_);
         TimerTicks(300);
       }},
      {"the CQ loop",
       [&] {
         ToggleCqLoop(logger_, 36);
         SendMessageKey(logger_, keys::F(1));
         TimerTicks(2500);
         StopKeying(logger_);
       }},
  };
  for (const auto& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    // The lines first, from a fresh keyer state.
    {
      auto lock = LockKeyer(logger_);
      keyer().linesChosen = true;
    }
    ASSERT_EQ(SwitchKeyingPort(logger_, kCom1), "COM1");
    StopKeying(logger_);
    ClearRecording();
    FromTheTop();
    sequence.run();
    const auto lines = HeardOnLines();
    ASSERT_FALSE(lines.empty());
    // Then the external keyer.
    UseExternalKeyer();
    {
      auto lock = LockKeyer(logger_);
      keyer().linesChosen = false;
    }
    ASSERT_EQ(BindKeyingPort(logger_, kCom1), "WK");
    StopKeying(logger_);
    Taken();
    ClearRecording();
    FromTheTop();
    sequence.run();
    const auto log = Taken();
    auto external = HeardByExternal(log);
    for (Heard& h : external)
      for (long cut : CutStarts(log))
        for (const Heard& l : lines)
          if (h.start == cut && l.start == cut && l.code.size() <= h.code.size() &&
              h.code.compare(0, l.code.size() - 1, l.code, 0, l.code.size() - 1) == 0)
            h.code = l.code;  // its last element may be cut short too
    EXPECT_EQ(external, lines);
    EXPECT_TRUE(rec_.key.empty() && rec_.ptt.empty() && rec_.tone.empty()) << "the lines stay idle";
  }
}

TEST_F(ExternalKeyerTest, EscAndTheDuplicateAbortStopTheExternalKeyerOnTheirTick) {
  UseExternalKeyer();
  ASSERT_EQ(BindKeyingPort(logger_, kCom1), "WK");
  Taken();
  OnEntry(4, "OK1XYZ");
  SendMessageKey(logger_, keys::F(10));
  TimerTicks(150);
  const long dupeTick = rec_.tick;
  ASSERT_TRUE(AbortForDupe(logger_));
  const auto log = Taken();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), (Handed{dupeTick, "ABORT"}));
  TimerTicks(100);
  OnEscape(logger_);
  EXPECT_EQ(Taken().back(), (Handed{rec_.tick, "ABORT"}));
  // Esc on an idle keyer sends nothing more.
  OnEscape(logger_);
  EXPECT_TRUE(Taken().empty());
}

TEST_F(ExternalKeyerTest, SpeedKeysAndMarkersReachTheExternalKeyer) {
  UseExternalKeyer();
  ASSERT_EQ(BindKeyingPort(logger_, kCom1), "WK");
  EXPECT_EQ(Taken(), (std::vector<Handed>{{0, "SPEED 22"}}));
  logger_.contest.QrqStep = 10;
  Queue("+E-T");
  KeyUntilEmpty();
  const auto log = Taken();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].what, "SPEED 32");
  EXPECT_EQ(log[1].what, "E");
  EXPECT_EQ(log[1].tick, log[0].tick + 1);  // the marker takes its one tick
  EXPECT_EQ(log[2].what, "SPEED 22");
  EXPECT_EQ(log[3].what, "T");
  AdjustSpeed(logger_, Ext(0x84), false);  // Ctrl-PgUp
  EXPECT_EQ(Taken(), (std::vector<Handed>{{rec_.tick, "SPEED 32"}}));
}

TEST_F(ExternalKeyerTest, TheComCommandGoesBackToTheLinesAndLetsTheKeyerGo) {
  UseExternalKeyer();
  ASSERT_EQ(BindKeyingPort(logger_, kCom1), "WK");
  Queue("TEST");
  KeyerTicks(5);
  EXPECT_EQ(SwitchKeyingPort(logger_, kCom1), "COM1");
  const auto log = Taken();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].what, "ABORT");
  EXPECT_EQ(log.back().what, "CLOSED");
  StopKeying(logger_);
  ClearRecording();
  Queue("E");
  KeyUntilEmpty();
  EXPECT_EQ(DecodedText(), "E");
  EXPECT_TRUE(Taken().empty());
}

// Continued after a stop: the message is dropped and the keyer, which the
// stop made let go, is taken up again and keys the next one.
TEST_F(ExternalKeyerTest, AfterAStopTheExternalKeyerIsTakenUpAgain) {
  UseExternalKeyer();
  ASSERT_EQ(BindKeyingPort(logger_, kCom1), "WK");
  Queue("TEST");
  KeyerTicks(5);
  Taken();
  ResumeAfterStop(logger_);
  EXPECT_EQ(Taken(), (std::vector<Handed>{{rec_.tick, "ABORT"}, {rec_.tick, "RESUMED"}}));
  Queue("E");
  KeyUntilEmpty();
  const auto log = Taken();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].what, "E");
}

class ExternalKeyerNoticeTest : public ExternalKeyerTest {
 protected:
  bool BoxShows(std::string_view text) {
    for (int row = 1; row <= kScreenRows; ++row)
      if (logger_.screen().RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ExternalKeyerNoticeTest, AKeyerThatCannotBeOpenedIsNamedWithItsSettingAndKeysNothing) {
  UseExternalKeyer("No such file or directory");
  EXPECT_THROW(BindKeyingPort(logger_, kCom1), ScriptEnded);
  EXPECT_TRUE(BoxShows("ZELMOR_KEYER=winkeyer:/dev/wk: No such file or directory"));
  console_.Press(keys::kEsc);
  EXPECT_EQ(keyer().KeyingPortName, "") << "no port of the panel's";
  ClearRecording();
  Queue("E");
  KeyUntilEmpty();
  EXPECT_TRUE(rec_.key.empty()) << "the lines are not keyed in its place";
}

TEST_F(ExternalKeyerNoticeTest, ARefusedSettingIsNamedWithItsReason) {
  keyer().machine.external = ChooseExternalKeyer("cwdaemon:host:0", trace_, {});
  EXPECT_THROW(BindKeyingPort(logger_, kCom1), ScriptEnded);
  EXPECT_TRUE(BoxShows("ZELMOR_KEYER=cwdaemon:host:0: the port is not 1..65535"));
  EXPECT_EQ(keyer().KeyingPortName, "");
}

}  // namespace
}  // namespace zelmor::testing
