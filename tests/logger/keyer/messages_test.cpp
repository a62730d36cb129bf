/*
 * Checks what the message keys queue and how the CQ loop, the type-ahead, the duplicate apology
 * and the thanks on logging change the send buffer. The tests drive the logger through its key
 * handlers, advance the keyer with KeyerTicks, TimerTicks or UserTicks, then read the queue, the
 * echoed text and the recorded key and tone events. Timer ticks group into user ticks of eleven,
 * and the CQ loop delay is counted in user ticks. Message(n) reads the stored text of F-key n, so
 * expectations follow whatever the fixture stores there.
 */
#include "logger/keyer/messages.h"

#include <gtest/gtest.h>

#include "logger/keyer/cq_loop.h"
#include "logger/keyer/macros.h"
#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

class MessagesTest : public KeyerTest {
 protected:
  void OnEntry(int nr, std::string_view call = "") {
    logger_.table.CurrentRecord = logger_.table.NextRecord = nr;
    logger_.Current().Call = call;
    logger_.Current().RstSent = "599";
  }
  // n is one-based, as on the F keys, while CwMessages holds the texts from index 0.
  std::string Message(int n) const { return logger_.contest.CwMessages[static_cast<std::size_t>(n - 1)]; }
  // A call character as the CALL editor takes it: into the entry's call and
  // the type-ahead under one lock.
  void TypeInCall(char ch) {
    auto lock = LockKeyer(logger_);
    // The call and the type-ahead change together under one lock, so a keyer tick never sees one
    // without the other.
    logger_.Current().Call = logger_.Current().Call.Str() + ch;
    TypeAheadAddHeld(logger_, ch);
  }
  // Runs timer periods until the queue is empty, at most `limit`.
  long TimerUntilEmpty(long limit = 20000) {
    const long start = rec_.tick;
    while (!Buffer().empty() && rec_.tick - start < limit) TimerTicks(1);
    return rec_.tick - start;
  }
};

// F1 and F12 are queued as stored and the other keys with one blank after, while Insert queues
// F10's text without the blank; StopKeying empties the queue first, so each check sees one
// message.
TEST_F(MessagesTest, EachKeyQueuesItsTextAsStored) {
  const struct {
    KeyCode key;
    int slot;
    std::string_view after;
  } cases[] = {{keys::F(1), 1, ""},  {keys::F(2), 2, " "},  {keys::F(3), 3, " "},  {keys::F(5), 5, " "},
               {keys::F(9), 9, " "}, {keys::F(10), 10, " "}, {keys::F(12), 12, ""}, {keys::kInsert, 10, ""}};
  // Slot 12 (index 11) gets a text so that F12 has something to queue.
  logger_.contest.CwMessages[11] = "TEST F12";
  for (const auto& c : cases) {
    StopKeying(logger_);
    SendMessageKey(logger_, c.key);
    EXPECT_EQ(Buffer(), Message(c.slot) + std::string(c.after)) << c.slot;
  }
}

TEST_F(MessagesTest, F2OnEntrySevenKeys5nnAcceleratedThenTheSerialAtBaseSpeed) {
  logger_.contest.QrqStep = 10;
  OnEntry(7, "SP9ABC");
  SendMessageKey(logger_, keys::F(2));
  // On serial 7, the + speeds up by QrqStep for 5NN and the - returns to base speed for the
  // serial, which is cut to TT7 because abbreviation is on.
  EXPECT_EQ(Buffer(), "+%2 -%3 ");
  KeyUntilEmpty();
  EXPECT_EQ(Sent(), "5NNTT7");
  // 5 N N at 32 WPM (dot 6, dash 18); T T 7 at 22 (dash 27).
  const std::vector<long> downs = DownLengths();
  const std::vector<long> expected = {6, 6, 6, 6, 6, 18, 6, 18, 6, 27, 27, 27, 27, 9, 9, 9};
  EXPECT_EQ(downs, expected);
  // Between 5NN and TT7: "%3" became " TT7" behind the blank and the "-".
  const auto gaps = Gaps();
  // 18+3 is the letter gap at 32 WPM, 4+2 the blank at that speed, 6+2 the blank leading " TT7" at
  // 22 WPM, and the two 1s the ticks spent on the - and %3 markers.
  EXPECT_EQ(gaps[8], 18 + 3 + (4 + 2) + 1 + (6 + 2) + 1);
}

// SentText is emptied and PttLeadCounter set to -1 only when the queue was empty; a second key
// pressed while text waits just appends its message and a blank.
TEST_F(MessagesTest, TheMessageKeyEmptiesTheEchoAndRestartsTheLeadInOnAnEmptyQueue) {
  {
    auto lock = LockKeyer(logger_);
    keyer().SentText.Assign("OLD");
    keyer().PttLeadCounter = 40;
  }
  SendMessageKey(logger_, keys::F(4));
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(keyer().PttLeadCounter, -1);
  keyer().PttLeadCounter = 40;
  SendMessageKey(logger_, keys::F(7));
  EXPECT_EQ(keyer().PttLeadCounter, 40);  // text still queued: no new lead-in
  EXPECT_EQ(Buffer(), Message(4) + " " + Message(7) + " ");
}

// Each pass starts from a stale type-ahead to show that Insert empties it, switches it on and sets
// CallWasSent, whether or not the entry is a duplicate.
TEST_F(MessagesTest, InsertSendsF10ButF9OnADuplicateAndStartsTheTypeAhead) {
  for (bool dupe : {false, true}) {
    StopKeying(logger_);
    logger_.TypeAheadText = "OLD";
    logger_.flags.CurrentIsDupe = dupe;
    SendMessageKey(logger_, keys::kInsert);
    EXPECT_EQ(Buffer(), dupe ? "SRI QSO B4 " : "%1#### +%4 %2 -%3");
    EXPECT_TRUE(logger_.flags.CallWasSent);
    EXPECT_TRUE(logger_.flags.TypeAheadOn);
    EXPECT_EQ(logger_.TypeAheadText, "");
  }
}

TEST_F(MessagesTest, TheCallTypedAheadGoesOutAtEachHashWhatWasTypedSinceThePrevious) {
  OnEntry(3, "SP");
  // Index 9 is slot 10, the text that Insert queues.
  logger_.contest.CwMessages[9] = "%1## TU";
  SendMessageKey(logger_, keys::kInsert);
  TypeInCall('9');
  KeyerTicks(1);  // %1 -> "SP9", which takes the 9 typed ahead with it
  EXPECT_EQ(Buffer(), "SP9## TU");
  EXPECT_EQ(logger_.TypeAheadText, "");
  // S, P and 9 go out; the first "#" then sends the X typed meanwhile.
  for (int i = 0; i < 1000 && Buffer().front() != '#'; ++i) KeyerTicks(1);
  TypeInCall('X');
  KeyerTicks(1);
  // The first # became the X typed since the call went out, and the type-ahead is empty again,
  // leaving the second # for the next character typed.
  EXPECT_EQ(Buffer(), "X# TU");
  EXPECT_EQ(logger_.TypeAheadText, "");
  TypeInCall('Y');
  KeyUntilEmpty();
  // The blank before TU is keyed but not echoed, being neither a capital, a digit nor a slash.
  EXPECT_EQ(Sent(), "SP9XYTU");
  EXPECT_EQ(logger_.TypeAheadText, "");
}

// Eight characters are kept and the rest ignored; Backspace drops the last and switches type-ahead
// off, after which typed calls no longer reach it; TypeAheadClear empties it and also switches it
// off.
TEST_F(MessagesTest, TheTypeAheadKeepsEightCharactersAndStopsOnBackspaceOrDelete) {
  logger_.flags.TypeAheadOn = true;
  for (char ch : std::string_view("SP9ABCDEFG")) TypeInCall(ch);
  EXPECT_EQ(logger_.TypeAheadText, "SP9ABCDE");
  TypeAheadBackspace(logger_);
  EXPECT_EQ(logger_.TypeAheadText, "SP9ABCD");
  EXPECT_FALSE(logger_.flags.TypeAheadOn);
  TypeInCall('Q');
  EXPECT_EQ(logger_.TypeAheadText, "SP9ABCD");
  logger_.flags.TypeAheadOn = true;
  TypeAheadClear(logger_);
  EXPECT_EQ(logger_.TypeAheadText, "");
  EXPECT_FALSE(logger_.flags.TypeAheadOn);
}

// With the loop on, F1 queues the CQ with the kCqLoopEnd marker. Keying that marker zeroes
// CqLoopTimer, and the next CQ is loaded on the user tick after CqLoopDelay and starts at its
// first element.
TEST_F(MessagesTest, F1WithTheLoopOnRepeatsTheCqAfterTheDelay) {
  EXPECT_TRUE(ToggleCqLoop(logger_, 36));
  SendMessageKey(logger_, keys::F(1));
  EXPECT_EQ(Buffer(), Message(1) + kCqLoopEnd);
  EXPECT_FALSE(logger_.flags.CqLoopPaused);
  EXPECT_EQ(keyer().CqLoopTimer, 31);

  TimerUntilEmpty();
  const long cqEnd = rec_.tick;
  EXPECT_EQ(keyer().CqLoopTimer, 0);
  // The next CQ is loaded on the user tick where the timer passes the delay.
  while (Buffer().empty() && rec_.tick - cqEnd < 2000) TimerTicks(1);
  // Dividing both tick counts by eleven counts the user-tick boundaries crossed between the end of
  // the CQ and the reload.
  const long userTicks = rec_.tick / 11 - cqEnd / 11;
  EXPECT_EQ(userTicks, keyer().CqLoopDelay + 1);
  EXPECT_EQ(Buffer(), Message(1) + kCqLoopEnd);
  EXPECT_EQ(keyer().ElementIndex, 0);
  EXPECT_EQ(keyer().ElementTicks, 0);
}

// After switching on, five user ticks leave the queue empty and the sixth loads the CQ; a second
// toggle returns false and disables the loop.
TEST_F(MessagesTest, SwitchingTheLoopOnLoadsTheFirstCqSixUserTicksLater) {
  ToggleCqLoop(logger_, 35);
  UserTicks(5);
  EXPECT_EQ(Buffer(), "");
  UserTicks(1);
  EXPECT_EQ(Buffer(), Message(1) + kCqLoopEnd);
  EXPECT_FALSE(ToggleCqLoop(logger_, 35));
  EXPECT_FALSE(logger_.flags.CqLoopEnabled);
}

// A different key pressed while the CQ is keyed replaces the queue with its own text, lifts the
// key and pauses the loop. After 200 more user ticks nothing is queued, and F1 unpauses the loop
// and queues the CQ.
TEST_F(MessagesTest, AnotherMessageKeyAbortsAQueuedCqAndHoldsTheLoopUntilF1) {
  ToggleCqLoop(logger_, 20);
  SendMessageKey(logger_, keys::F(1));
  TimerTicks(100);  // the CQ is being keyed
  ASSERT_FALSE(Buffer().empty());
  SendMessageKey(logger_, keys::F(4));
  EXPECT_EQ(Buffer(), Message(4) + " ");
  EXPECT_TRUE(logger_.flags.CqLoopPaused);
  EXPECT_FALSE(rec_.key.back().on);
  TimerUntilEmpty();
  TimerTicks(11 * 200);
  EXPECT_EQ(Buffer(), "");  // held
  SendMessageKey(logger_, keys::F(1));
  EXPECT_FALSE(logger_.flags.CqLoopPaused);
  EXPECT_EQ(Buffer(), Message(1) + kCqLoopEnd);
}

// Esc, pressed while Insert's text keys with the loop on, empties the queue, pauses the loop,
// zeroes its timer, and switches the type-ahead off and empties it.
TEST_F(MessagesTest, EscStopsKeyingHoldsTheLoopAndDropsTheTypeAhead) {
  ToggleCqLoop(logger_, 20);
  SendMessageKey(logger_, keys::kInsert);
  logger_.TypeAheadText = "AB";
  KeyerTicks(3);
  OnEscape(logger_);
  EXPECT_EQ(Buffer(), "");
  EXPECT_TRUE(logger_.flags.CqLoopPaused);
  EXPECT_FALSE(logger_.flags.TypeAheadOn);
  EXPECT_EQ(logger_.TypeAheadText, "");
  EXPECT_EQ(keyer().CqLoopTimer, 0);
}

// AbortForDupe replaces the queue with two blanks and F9's text, lifts the key and restarts at the
// first element; on an empty queue it leaves the queue empty.
TEST_F(MessagesTest, ADuplicateFoundWhileSendingReplacesTheExchangeByTheApology) {
  SendMessageKey(logger_, keys::F(10));
  KeyerTicks(20);
  AbortForDupe(logger_);
  EXPECT_EQ(Buffer(), "  " + Message(9));
  EXPECT_FALSE(rec_.key.back().on);
  EXPECT_EQ(keyer().ElementIndex, 0);
  StopKeying(logger_);
  AbortForDupe(logger_);  // nothing queued: nothing happens
  EXPECT_EQ(Buffer(), "");
}

// Only in CW with SendTuOnLog set is "+TU -" and more appended. If the call was edited after
// sending and the sent text differs from the call, the queue is first replaced by the call; an
// unchanged sent call leaves the queued X in place.
TEST_F(MessagesTest, LoggingWithPlusQueuesTheThanksInCwOnly) {
  const struct {
    int mode;
    bool tu, edited;
    std::string_view sent, queued, expected;
  } cases[] = {
      {kModeCw, true, false, "SP9ABC", "X", "X+TU -SP9ZZZSP"},
      {kModeCw, true, true, "SP9ABC", "X", "X+TU -SP9ZZZSP"},
      {kModeCw, true, true, "SP9AB", "X", "SP9ABC+TU -SP9ZZZSP"},
      {kModeCw, false, true, "SP9AB", "X", "X"},
      {kModeSsb, true, true, "SP9AB", "X", "X"},
  };
  OnEntry(4, "SP9ABC");
  for (const auto& c : cases) {
    {
      auto lock = LockKeyer(logger_);
      keyer().SendBuffer.Assign(c.queued);
      keyer().SentText.Assign(c.sent);
    }
    logger_.table.CurrentMode = c.mode;
    logger_.flags.SendTuOnLog = c.tu;
    logger_.flags.CallEditedAfterSend = c.edited;
    QueueTuOnLog(logger_);
    EXPECT_EQ(Buffer(), c.expected) << c.sent;
  }
}

TEST_F(MessagesTest, TheQueueNeverHoldsMoreThan255Characters) {
  // Thirty F6 presses overflow the queue: it stops at kSendBufferMax, and the first message is
  // still whole at the front.
  for (int i = 0; i < 30; ++i) SendMessageKey(logger_, keys::F(6));
  EXPECT_EQ(Buffer().size(), kSendBufferMax);
  EXPECT_EQ(Buffer().substr(0, Message(6).size()), Message(6));
}

}  // namespace
}  // namespace zelmor::testing
