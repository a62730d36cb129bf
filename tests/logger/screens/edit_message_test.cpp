#include "logger/screens/edit_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

TEST(TypeAheadMessageTest, FourHashesGoRightAfterTheFirstCallMacro) {
  const struct {
    std::string_view typed, stored;
  } cases[] = {{"%1 TU", "%1#### TU"},
               {"#%1#", "%1####"},
               {"TU %1 %1", "TU %1#### %1"},
               {"CALL?", "C####ALL?"},
               {"5NN %3 %1 12345678901234567890123", "5NN %3 %1#### 123456789012345678901"}};
  for (const auto& c : cases) EXPECT_EQ(TypeAheadMessage(c.typed), c.stored) << c.typed;
}

TEST(MessageSlotOfKeyTest, ShiftF1ToShiftF10AndShiftF12) {
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(MessageSlotOfKey(keys::ShiftF(n)), n);
  EXPECT_EQ(MessageSlotOfKey(keys::ShiftF(12)), 12);
  EXPECT_EQ(MessageSlotOfKey(keys::ShiftF(11)), 0);
  EXPECT_EQ(MessageSlotOfKey(keys::F(1)), 0);
}

class EditMessageTest : public KeyerTest {
 protected:
  EditMessageTest() {
    screen().SetWindow(kQsoWindow);
    screen().SetTextAttr(0x2F);
  }
  std::string Slot(int n) const { return logger_.contest.CwMessages[static_cast<std::size_t>(n - 1)]; }
  // Edits with the typed keys; the screen comes back as it was.
  void Edit(KeyCode key, std::string_view typed, KeyCode end = keys::kEnter) {
    console_.Type(typed);
    console_.Press(end);
    const std::vector<std::uint8_t> before(console_.screen().Memory().begin(), console_.screen().Memory().end());
    EditMessage(logger_, key);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), console_.screen().Memory().begin()));
    EXPECT_TRUE(logger_.popups.open.empty());
  }
};

TEST_F(EditMessageTest, TheEditorAndTheMacroHelpAsTheOperatorSeesThem) {
  console_.Type("x");
  EXPECT_THROW(EditMessage(logger_, keys::ShiftF(3)), ScriptEnded);
  const Screen& s = console_.screen();
  EXPECT_NE(s.TextAt(9, 21, 61).find(" CW BUFFER F3 "), std::string::npos);
  EXPECT_EQ(s.TextAt(10, 22, 20 + static_cast<int>(Slot(3).size())), " Current F3 text -  " + Slot(3));
  EXPECT_EQ(s.TextAt(10, 23, 18), " New F3 text     -");
  EXPECT_NE(s.TextAt(53, 11, 24).find(" MACRO-HELP "), std::string::npos);
  const char* help[] = {" %1#### =  HIS_CALL", " %2     =  RST_SEND", " %3     =  SERIAL_NR", " %4     =  GM/GA/GE",
                        " --------------------", "  +   =  accel ON", "  -   =  accel OFF"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.TextAt(54, 12 + i, static_cast<int>(std::string_view(help[i]).size())), help[i]);
  EXPECT_EQ(std::toupper(s.CharAt(30, 23)), 'X');  // typed at column 21 of the popup
  EXPECT_EQ(logger_.popups.open.size(), 2u);
}

TEST_F(EditMessageTest, TheNewTextIsStoredUpperCasedAndCutTo35) {
  Edit(keys::ShiftF(4), "qrz? de sp9zzz");
  EXPECT_EQ(Slot(4), "QRZ? DE SP9ZZZ");
  Edit(keys::ShiftF(12), "12345678901234567890123456789012345");
  EXPECT_EQ(Slot(12), "12345678901234567890123456789012345");
}

TEST_F(EditMessageTest, F10GetsItsFourHashesAfterTheCall) {
  Edit(keys::ShiftF(10), "%1 tu");
  EXPECT_EQ(Slot(10), "%1#### TU");
  Edit(keys::ShiftF(10), "#%1#");
  EXPECT_EQ(Slot(10), "%1####");
}

TEST_F(EditMessageTest, EscOrAnEmptyEntryKeepsTheText) {
  const std::string f2 = Slot(2);
  Edit(keys::ShiftF(2), "abc", keys::kEsc);
  EXPECT_EQ(Slot(2), f2);
  Edit(keys::ShiftF(2), "");
  EXPECT_EQ(Slot(2), f2);
  Edit(keys::ShiftF(2), "   ");
  EXPECT_EQ(Slot(2), "   ");
}

TEST_F(EditMessageTest, AnEditedF1IsWhatTheCqLoopSends) {
  Edit(keys::ShiftF(1), "cq test");
  logger_.flags.CqLoopEnabled = true;
  logger_.flags.CqLoopPaused = false;
  keyer().CqLoopTimer = keyer().CqLoopDelay + 1;
  UserTicks(1);
  EXPECT_EQ(Buffer(), std::string("CQ TEST") + kCqLoopEnd);
}

TEST_F(EditMessageTest, OtherKeysOpenNothing) {
  EditMessage(logger_, keys::ShiftF(11));
  EditMessage(logger_, keys::F(3));
  EXPECT_TRUE(logger_.popups.open.empty());
  EXPECT_EQ(console_.PendingKeys(), 0u);
}

}  // namespace
}  // namespace zelmor::testing
