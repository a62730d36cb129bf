#include "logger/screens/keyboard_cw.h"

#include <gtest/gtest.h>

#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

constexpr KeyCode kAltK = Ext(0x25), kAltX = Ext(0x2D), kCtrlPgUp = Ext(0x84), kCtrlLeft = Ext(0x73);

class KeyboardCwTest : public KeyerTest {
 protected:
  KeyboardCwTest() {
    screen().SetWindow(kQsoWindow);
    screen().SetTextAttr(0x2F);
    logger_.table.CurrentRecord = logger_.table.NextRecord = 7;
    logger_.Current().Call = "SP9ABC";
  }
  // Runs the mode over the keys, which must end with a key that leaves it.
  void Run() {
    KeyboardCw(logger_);
    EXPECT_EQ(console_.PendingKeys(), 0u);
    EXPECT_TRUE(logger_.popups.open.empty());
  }
};

TEST_F(KeyboardCwTest, TypedLettersDigitsAndSignsAreQueuedAsTyped) {
  const struct {
    std::string_view typed, queued;
  } cases[] = {{"cq", "CQ"}, {",-", ""}, {"sp9abc/p 5nn?=", "SP9ABC/P 5NN?="}, {"%#+.", ""}};
  for (const auto& c : cases) {
    StopKeying(logger_);
    console_.Type(c.typed);
    console_.Press(kAltK);
    Run();
    EXPECT_EQ(Buffer(), c.queued) << c.typed;
  }
}

TEST_F(KeyboardCwTest, TheFunctionKeysAddPiecesOfTheExchange) {
  logger_.contest.CwMessages[5] = "QRZ?";
  const struct {
    KeyCode key;
    std::string queued;
  } cases[] = {{keys::F(1), logger_.contest.CwMessages[0]},
               {keys::F(2), "5NN 007 "},
               {keys::F(3), logger_.contest.CwMessages[2]},
               {keys::F(5), "SP9ABC"},
               {keys::F(6), "QRZ?"},
               {keys::F(9), logger_.contest.CwMessages[8]},
               {keys::kInsert, "+SP9ABC 5NN -007 "},
               {keys::F(10), ""},
               {keys::F(12), ""},
               {keys::kUp, ""}};
  for (const auto& c : cases) {
    StopKeying(logger_);
    console_.Press(c.key, kAltX);
    Run();
    EXPECT_EQ(Buffer(), c.queued) << ScanOf(c.key);
  }
}

TEST_F(KeyboardCwTest, EscStopsWhatIsSentAndASecondEscLeaves) {
  StopKeying(logger_);
  logger_.flags.CqLoopPaused = false;
  Queue("OLD");  // queued before: StopKeying on entry drops it
  console_.Type("test");
  console_.Press(keys::kEsc);
  console_.Type("ab");
  console_.Press(keys::kEsc, keys::kEsc);
  KeyboardCw(logger_);
  EXPECT_EQ(Buffer(), "");
  EXPECT_TRUE(logger_.flags.CqLoopPaused);
  EXPECT_EQ(console_.PendingKeys(), 0u);

  console_.Type("ab");
  console_.Press(keys::kEsc);
  console_.Type("cd");
  console_.Press(kAltK);
  KeyboardCw(logger_);
  EXPECT_EQ(Buffer(), "CD");  // left queued, it keeps going out
}

TEST_F(KeyboardCwTest, SpeedKeysChangeTheSpeedWithoutADisplayAndDiscardTheKeysTypedAhead) {
  keyer().CwSpeed = 40;
  const std::string panel = screen().TextAt(1, 1, 80) + screen().TextAt(1, 6, 80);
  console_.Press(kCtrlPgUp);
  console_.Type("abc");
  console_.Press(kAltK);  // discarded with the letters: the mode goes on
  EXPECT_THROW(KeyboardCw(logger_), ScriptEnded);
  EXPECT_EQ(keyer().CwSpeed, 44);
  EXPECT_EQ(keyer().DotTicks, 200 / 44);
  EXPECT_EQ(Buffer(), "");
  EXPECT_EQ(screen().TextAt(1, 1, 80) + screen().TextAt(1, 6, 80), panel);
  ClosePopup(screen(), logger_.popups);

  console_.Press(kCtrlLeft);
  EXPECT_THROW(KeyboardCw(logger_), ScriptEnded);
  EXPECT_EQ(keyer().CwSpeed, 42);
  ClosePopup(screen(), logger_.popups);
}

TEST_F(KeyboardCwTest, TheBannerBlinksWhileTheModeIsOnAndTheCursorComesBack) {
  console_.Type("e");
  EXPECT_THROW(KeyboardCw(logger_), ScriptEnded);
  // The banner spans columns 23..41, rows 20..22.
  const std::size_t at = screen().TextAt(24, 21, 17).find("CW = KEYBOARD");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(screen().AttrAt(24 + static_cast<int>(at), 21), 139);
  EXPECT_NE(screen().CharAt(23, 20), ' ');
  EXPECT_NE(screen().CharAt(41, 22), ' ');
  EXPECT_TRUE(screen().GetCursorShape().Hidden());
  EXPECT_EQ(Buffer(), "E");
  ClosePopup(screen(), logger_.popups);

  logger_.flags.InsertMode = true;
  console_.Press(kAltK);
  Run();
  EXPECT_TRUE(screen().GetCursorShape().Block());
  EXPECT_EQ(screen().TextAttr() & 0x0F, 15);
}

TEST_F(KeyboardCwTest, NeitherTheLeadInNorTheEchoNorTheLoopIsTouchedByTheKeys) {
  logger_.flags.CqLoopEnabled = true;
  {
    auto lock = LockKeyer(logger_);
    keyer().SentText.Assign("SP9");
  }
  console_.Press(keys::F(1), kAltK);
  Run();
  EXPECT_EQ(Sent(), "SP9");
  EXPECT_EQ(Buffer(), logger_.contest.CwMessages[0]);  // no loop end marker
  EXPECT_TRUE(logger_.flags.CqLoopPaused);
}

}  // namespace
}  // namespace zelmor::testing
