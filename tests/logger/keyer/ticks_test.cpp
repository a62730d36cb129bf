/*
 * Tests for the keyer's tick driver on the KeyerTest fixture. The fixture's timer counts ticks,
 * and a tick whose number is a multiple of 11 is a user tick while the rest are keyer ticks. The
 * tests cover the CPU idle-latency hold, when PTT and key edges fall in CW and in SSB, the clock
 * and operating time kept on user ticks, port binding, install, remove and destruction, keying
 * with no port, and characters queued from another thread while ticks run.
 */
#include "logger/keyer/ticks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

class TicksTest : public KeyerTest {
 protected:
  // Reads the eight cells at column 71, row 1, where the clock test puts its "########"
  // placeholder just after the TIME label.
  std::string ClockOnScreen() const { return console_.screen().TextAt(71, 1, 8); }
};

// The CPUs' idle latency request and the ticker's punctual waits are held
// from the tick a message is seen until the tick that finds the queue empty;
// where the device cannot be opened, keying goes on without the request.
TEST_F(TicksTest, TheIdleLatencyRequestIsHeldWhileAMessageIsKeyed) {
  // The process id makes the path unique per run. The empty file made next lets the hold open and
  // write it, so the bytes it wrote can be read back.
  const std::string device =
      (std::filesystem::temp_directory_path() / ("zelmor-qos-" + std::to_string(::getpid()))).string();
  { std::ofstream create(device); }
  keyer().machine.idleHold = std::make_unique<IdleLatencyHold>(device);
  const IdleLatencyHold& hold = *keyer().machine.idleHold;
  TimerTicks(30);
  EXPECT_FALSE(hold.Held()) << "nothing keyed, nothing held";
  EXPECT_FALSE(ticker_.punctual) << "never polls while idle";
  Queue("EE");
  TimerTicks(1);
  EXPECT_TRUE(hold.Held());
  EXPECT_TRUE(ticker_.punctual);
  std::ifstream written(device, std::ios::binary);
  // Reading the whole file back pins down exactly one four-byte value of zero, with nothing
  // written before or after it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), std::string(4, '\0')) << "a bound of 0 us";
  // Ticks one at a time until the buffer empties, capped at 5000 so the test ends even if keying
  // never finishes.
  for (int i = 0; i < 5000 && !Buffer().empty(); ++i) TimerTicks(1);
  EXPECT_FALSE(hold.Held()) << "released when the queue ran empty";
  EXPECT_FALSE(ticker_.punctual);
  std::filesystem::remove(device);

  // The file was removed above, so this path's parent is gone and opening it fails.
  keyer().machine.idleHold = std::make_unique<IdleLatencyHold>(device + "/missing");
  ClearRecording();
  Queue("E");
  TimerTicks(60);
  EXPECT_FALSE(keyer().machine.idleHold->Held());
  EXPECT_FALSE(rec_.key.empty()) << "keyed all the same";
}

TEST_F(TicksTest, TenPeriodsInElevenAreKeyerTicksAndTheEleventhIsTheUserTick) {
  logger_.contest.OperatingTicks = 0;
  Queue("TTTTTTTTTT");
  // A high lead counter keeps the PTT lead-in from delaying the first mark, so marks start on the
  // first keyer tick.
  keyer().PttLeadCounter = 1000;  // lead-in long over
  // Ticks 1 through 110 hold ten multiples of 11, so OperatingTicks rises by exactly 10.
  TimerTicks(110);
  EXPECT_EQ(logger_.contest.OperatingTicks, 10u);
  // Every T is down for DashTicks keyer ticks, plus one period for each
  // user tick that falls inside it.
  ASSERT_GE(Marks().size(), 2u);
  EXPECT_EQ(Marks()[0].down, 1);
  for (const Mark& m : Marks()) {
    // A mark with no up edge is still down when the run ends and has no length to check.
    if (m.up < 0) continue;
    long chained = 0;
    // Counts the user ticks strictly inside the mark. For example, with a DashTicks of 27 and a
    // down edge at tick 1, ticks 11 and 22 fall inside, so the up edge must be at 1 + 27 + 2 = 30.
    for (long t = m.down + 1; t < m.up; ++t) chained += t % 11 == 0;
    EXPECT_EQ(m.Length(), keyer().DashTicks + chained) << m.down;
  }
}

TEST_F(TicksTest, TextInAnEmptyBufferIsKeyedOnlyAfterTwoUserTicksWithPttAtOnce) {
  // The three phases queue the text at different points between user ticks, including just before
  // one.
  for (int phase : {0, 5, 10}) {
    SCOPED_TRACE(phase);
    TimerTicks(phase);
    ClearRecording();
    const long queued = rec_.tick;
    Queue("E");
    TimerTicks(40);
    ASSERT_FALSE(rec_.ptt.empty());
    ASSERT_FALSE(rec_.key.empty());
    // The first keyer tick switches the PTT on.
    const long firstKeyerTick = (queued + 1) % 11 == 0 ? queued + 2 : queued + 1;
    EXPECT_EQ(rec_.ptt[0], (Edge{firstKeyerTick, true}));
    // The key follows the second user tick after the text arrived.
    long userTicks = 0, secondUser = 0;
    // Finds the second multiple of 11 after the queuing tick. For example, text queued at tick 5
    // meets user ticks 11 and 22, so the key goes down at tick 23.
    for (long t = queued + 1; userTicks < 2; ++t)
      if (t % 11 == 0 && ++userTicks == 2) secondUser = t;
    EXPECT_EQ(rec_.key[0], (Edge{secondUser + 1, true}));
    // Drains the buffer so the next phase starts from an empty buffer.
    TimerTicks(60);
    ASSERT_TRUE(Buffer().empty());
  }
}

TEST_F(TicksTest, InCwThePttDropsWhenTheBufferRunsEmpty) {
  Queue("E");
  TimerTicks(80);
  ASSERT_EQ(rec_.ptt.size(), 2u);
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_TRUE(rec_.ptt[0].on);
  EXPECT_FALSE(rec_.ptt[1].on);
  // PTT drops only after the key's last up edge, so the final element is not cut off by the PTT.
  EXPECT_GT(rec_.ptt[1].tick, Marks()[0].up);
  EXPECT_TRUE(Buffer().empty());
}

TEST_F(TicksTest, InSsbThePttFollowsCapsLockAndTheKeyerLeavesItAlone) {
  logger_.table.CurrentMode = kModeSsb;
  caps_.on = true;
  TimerTicks(11);
  // PTT comes on at tick 11, the first user tick, not on the keyer tick right after CapsLock goes
  // on.
  EXPECT_EQ(rec_.ptt, (std::vector<Edge>{{11, true}}));
  EXPECT_TRUE(logger_.flags.PttKeyState);
  Queue("E");  // keyed, but the PTT stays with CapsLock
  TimerTicks(60);
  EXPECT_EQ(rec_.ptt.size(), 1u);
  EXPECT_FALSE(rec_.key.empty());
  caps_.on = false;
  TimerTicks(11);
  EXPECT_EQ(rec_.ptt.back(), (Edge{rec_.ptt.back().tick, false}));
  // The release also falls on a user tick, the only ticks on which the CapsLock state is acted on.
  EXPECT_EQ(rec_.ptt.back().tick % 11, 0);
  EXPECT_FALSE(logger_.flags.PttKeyState);
}

TEST_F(TicksTest, WhereCapsLockCannotBeReadThePttFollowsTheTransmitSwitch) {
  logger_.table.CurrentMode = kModeSsb;
  // nullopt is how the fixture says the CapsLock state cannot be read.
  caps_.on = std::nullopt;
  {
    auto lock = LockKeyer(logger_);
    logger_.flags.PttKeyState = true;  // what Alt-C does
  }
  UserTicks(1);
  // PTT follows the flag on the very user tick that follows the change.
  EXPECT_EQ(rec_.ptt, (std::vector<Edge>{{rec_.tick, true}}));
  {
    auto lock = LockKeyer(logger_);
    logger_.flags.PttKeyState = false;
  }
  UserTicks(1);
  EXPECT_EQ(rec_.ptt.back(), (Edge{rec_.tick, false}));
}

TEST_F(TicksTest, TheClockShowsTheTimeOfDayEverySixthUserTick) {
  screen().SetWindow(1, 1, 80, 25);
  screen().WriteAttr(62, 1, " TIME -  ", 0x30);
  screen().WriteAttr(71, 1, "########", 0x30);
  UserTicks(5);
  EXPECT_EQ(ClockOnScreen(), "########");
  UserTicks(1);
  // The fixture's clock stands at 14:05:30, and the sixth user tick is the first to redraw the
  // clock.
  EXPECT_EQ(ClockOnScreen(), "14:05:30");
  // The clock text is written without changing the placeholder's attribute.
  for (int col = 71; col <= 78; ++col) EXPECT_EQ(console_.screen().AttrAt(col, 1), 0x30) << col;
  clock_.Advance(1'000'000);
  // After the one-second advance, five more user ticks still show the old time, and only the next
  // sixth tick redraws it.
  UserTicks(5);
  EXPECT_EQ(ClockOnScreen(), "14:05:30");
  UserTicks(1);
  EXPECT_EQ(ClockOnScreen(), "14:05:31");
}

TEST(ClockTextTest, EveryFieldHasTwoDigitsAndTheDayEndsAt235959) {
  const struct {
    int h, m, s;
    std::string_view text;
  } cases[] = {{0, 0, 0, "00:00:00"}, {9, 5, 7, "09:05:07"}, {12, 0, 59, "12:00:59"}, {23, 59, 59, "23:59:59"}};
  for (const auto& c : cases) {
    const FixedClock clock = FixedClock::At(2026, 1, 1, c.h, c.m, c.s);
    // Each field is zero-padded to two digits, so 9:05:07 becomes "09:05:07".
    const auto text = ClockTextOf(clock);
    EXPECT_EQ(std::string_view(text.data(), text.size()), c.text);
  }
}

TEST_F(TicksTest, OperatingTimeCountsUserTicksWhileRunning) {
  logger_.contest.OperatingTicks = 1000;
  UserTicks(7);
  EXPECT_EQ(logger_.contest.OperatingTicks, 1007u);
  // While this flag is off, user ticks still run but add nothing to OperatingTicks.
  logger_.flags.OperatingTimeRunning = false;
  UserTicks(7);
  EXPECT_EQ(logger_.contest.OperatingTicks, 1007u);
}

TEST_F(TicksTest, BindingNamesThePortAndAnUnknownRegisterBindsNothing) {
  const struct {
    std::uint16_t reg;
    std::string_view name;
  } cases[] = {{kCom1, "COM1"}, {kLpt1, "LPT1"}, {0x2F8 + 4, ""}, {0x278 + 2, ""}, {0x2E8, ""}, {4, ""}};
  for (const auto& c : cases) EXPECT_EQ(BindKeyingPort(logger_, c.reg), c.name) << c.reg;
  EXPECT_EQ(keyer().KeyingPortName, "LPT1");  // the last match stays bound
}

TEST_F(TicksTest, BindingReleasesThePttAndStopsKeying) {
  Queue("TEST");
  KeyerTicks(5);
  ASSERT_TRUE(rec_.ptt.back().on);
  ASSERT_TRUE(rec_.key.back().on);
  // Binding a port mid-message drops PTT and the key, empties the buffer and pauses the CQ loop.
  BindKeyingPort(logger_, kCom1);
  EXPECT_FALSE(rec_.ptt.back().on);
  EXPECT_FALSE(rec_.key.back().on);
  EXPECT_TRUE(Buffer().empty());
  EXPECT_TRUE(logger_.flags.CqLoopPaused);
}

TEST_F(TicksTest, StopKeyingOnAParallelPortAlsoSetsStrobe) {
  BindKeyingPort(logger_, kLpt1);
  Queue("T");
  KeyerTicks(3);
  ASSERT_TRUE(rec_.key.back().on);
  StopKeying(logger_);
  EXPECT_FALSE(rec_.key.back().on);
  // On the parallel port, both bits under mask 0x09 are left set after the stop.
  EXPECT_EQ(register_->Read() & 0x09, 0x09);
  EXPECT_EQ(rec_.tone.back().hz, 0);
  // The element position is reset so the next message starts from its first element.
  EXPECT_EQ(keyer().ElementIndex, 0);
  EXPECT_EQ(keyer().ElementTicks, 0);
}

TEST_F(TicksTest, InstallStartsTheTicksAndRemoveStopsThemAndLeavesTheLinesIdle) {
  for (std::uint16_t port : {kCom1, kLpt1}) {
    SCOPED_TRACE(port);
    logger_.contest.KeyingPort = port;
    EXPECT_EQ(InstallKeyer(logger_), port == kCom1 ? "COM1" : "LPT1");
    ASSERT_TRUE(ticker_.tick);
    ClearRecording();
    Queue("TTT");
    // Bumps the recorded tick before each call so edges are stamped with the tick that made them.
    for (int i = 0; i < 40; ++i) {
      ++rec_.tick;
      ticker_.tick();
    }
    ASSERT_FALSE(rec_.key.empty());
    ASSERT_TRUE(rec_.ptt.back().on);
    const int stops = ticker_.stops;
    RemoveKeyer(logger_);
    // RemoveKeyer stops the ticker exactly once and clears its callback.
    EXPECT_EQ(ticker_.stops, stops + 1);
    EXPECT_FALSE(ticker_.tick);
    EXPECT_FALSE(KeyDown(*keyer().portKind, register_->Read()));
    EXPECT_FALSE(PttOn(*keyer().portKind, register_->Read()));
    // The idle register pattern under mask 0x0B depends on the port: 0x00 on COM1 and 0x0A on
    // LPT1.
    EXPECT_EQ(register_->Read() & 0x0B, port == kCom1 ? 0x00 : 0x0A);
    EXPECT_TRUE(Buffer().empty());
  }
}

TEST_F(TicksTest, DestroyingTheKeyerStopsTheTicksAndReleasesTheLines) {
  Queue("TTT");
  KeyerTicks(3);
  ASSERT_TRUE(rec_.key.back().on);
  const int stops = ticker_.stops;
  // Destroying the keyer alone stops the ticks once and lowers both lines, with no RemoveKeyer
  // call.
  logger_.keyer.reset();
  EXPECT_EQ(ticker_.stops, stops + 1);
  EXPECT_FALSE(rec_.key.back().on);
  EXPECT_FALSE(rec_.ptt.back().on);
}

TEST_F(TicksTest, WithoutAPortTheQueueIsStillTimedAndEmptied) {
  // With no port table, port or port kind, the tick still times each element. Only the sidetone
  // records it, and no key edge is recorded.
  logger_.ports = PortTable{};
  logger_.keyer->port.reset();
  logger_.keyer->portKind.reset();
  Queue("AB");
  const long ticks = KeyUntilEmpty();
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(Buffer().empty());
  EXPECT_TRUE(rec_.key.empty());
  EXPECT_FALSE(rec_.tone.empty());  // the sidetone still lets the operator hear it
  // Both calls run here with the port and port kind unset.
  StopKeying(logger_);
  ReleaseLines(logger_);
}

TEST_F(TicksTest, CharactersQueuedWhileTheTickRunsAreKeyedExactlyOnce) {
  // A lead counter of 1 lets keying start almost at once, so the queue drains while the main
  // thread still adds to it.
  keyer().PttLeadCounter = 1;
  std::atomic<bool> done{false};
  // The ticks run back to back on their own thread, while this thread queues characters.
  std::thread ticks([&] {
    while (!done) KeyerTick(logger_);
  });
  constexpr int kQueued = 200;
  for (int i = 0; i < kQueued; ++i) {
    Queue(i % 2 ? "E" : "T");
    // Yielding spreads the queuing across many ticks on the other thread.
    std::this_thread::yield();
  }
  while (!Buffer().empty()) std::this_thread::yield();
  done = true;
  ticks.join();
  const std::string sent = Sent();
  // The count and order together show each character was keyed once: none lost, none doubled.
  ASSERT_EQ(sent.size(), std::size_t{kQueued});
  for (int i = 0; i < kQueued; ++i) EXPECT_EQ(sent[static_cast<std::size_t>(i)], i % 2 ? 'E' : 'T') << i;
}

// Only constructing the fixture's keyer has run, and it cleared CapsLock exactly once.
TEST_F(TicksTest, CreatingTheKeyerSwitchedCapsLockOff) { EXPECT_EQ(caps_.clears, 1); }

}  // namespace
}  // namespace zelmor::testing
