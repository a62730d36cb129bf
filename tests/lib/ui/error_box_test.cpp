#include "lib/ui/error_box.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kWhiteOnRed = 79, kYellowOnRed = 78;

TEST(ErrorBox, ShowsTheMessageCentredAndWaitsForEsc) {
  FixedClock clock;
  ScriptedConsole console(clock);
  PopupStack stack;
  console.Type("x\r ");
  console.Press(keys::F(1));  // its scan code is not mistaken for anything
  EXPECT_THROW(ErrorBox(console, stack, " Printer error - "), ScriptEnded);

  const Screen& s = console.screen();
  // 17 characters: w = 9 + 8 = 17, so columns 23..57, rows 12..14.
  EXPECT_EQ(s.CharAt(23, 12), 201);
  EXPECT_EQ(s.CharAt(57, 12), 187);
  EXPECT_EQ(s.CharAt(23, 14), 200);
  EXPECT_EQ(s.CharAt(57, 14), 188);
  EXPECT_EQ(s.CharAt(22, 13), ' ');
  EXPECT_EQ(s.CharAt(58, 13), ' ');
  EXPECT_EQ(s.AttrAt(23, 13), kYellowOnRed);
  // Title centred: popup column (35 - 5) / 2 + 1 = 16.
  EXPECT_EQ(s.TextAt(38, 12, 5), "Error");
  EXPECT_EQ(s.AttrAt(38, 12), kWhiteOnRed);
  EXPECT_EQ(s.AttrAt(37, 12), kYellowOnRed);

  // Interior starts at column 24: message from interior column 3 (26),
  // "ESC." from interior column 27 (50).
  EXPECT_EQ(s.TextAt(24, 13, 33), "   Printer error - Press  ESC.   ");
  EXPECT_EQ(s.AttrAt(24, 13), kWhiteOnRed) << "interior cleared in white on red";
  EXPECT_EQ(s.AttrAt(49, 13), kWhiteOnRed);
  for (int col = 50; col <= 53; ++col) EXPECT_EQ(s.AttrAt(col, 13), kYellowOnRed) << col;
  EXPECT_EQ(s.AttrAt(54, 13), kWhiteOnRed);
  EXPECT_TRUE(s.GetCursorShape().Hidden());
}

// A message without a separator of its own is kept apart from the prompt
// by one; a message too long for the box is cut at its end, so a value is
// read from its start and the prompt stays whole.
TEST(ErrorBox, AMessageIsReadApartFromThePromptAndCutOnlyAtItsEnd) {
  const std::string path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
  const struct {
    std::string message, row;
  } cases[] = {
      {"DEFAULT.SET: speed 0 refused", "DEFAULT.SET: speed 0 refused - Press  ESC."},
      {"DEFAULT.SET: speed 0 refused ", "DEFAULT.SET: speed 0 refused - Press  ESC."},
      {"ZELMOR_KEYER=cwdaemon:127.0.0.1:99999: bad port",
       "ZELMOR_KEYER=cwdaemon:127.0.0.1:99999: bad port - Press  ESC."},
      // 64 places hold the message with its separator: 58 of it and "...".
      {"COM1 " + path + ": Permission denied", ("COM1 " + path).substr(0, 58) + "... - Press  ESC."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    FixedClock clock;
    ScriptedConsole console(clock);
    PopupStack stack;
    EXPECT_THROW(ErrorBox(console, stack, c.message), ScriptEnded);
    const Screen& s = console.screen();
    const std::string row = s.TextAt(1, 13, 80);
    EXPECT_NE(row.find(c.row), std::string::npos) << row;
    const std::size_t esc = row.find("ESC.");
    ASSERT_NE(esc, std::string::npos);
    EXPECT_EQ(s.AttrAt(static_cast<int>(esc) + 1, 13), kYellowOnRed);
    EXPECT_LT(esc + 4, 80u) << "the prompt stays inside the box";
  }
}

TEST(ErrorBox, EscRestoresScreenCursorAndAttribute) {
  FixedClock clock;
  ScriptedConsole console(clock);
  PopupStack stack;
  Screen& s = console.screen();
  s.SetTextAttr(0x2E);
  s.ClrScr();
  s.GotoXY(30, 13);
  s.Write("under the box");
  const ScreenMemory before = s.Memory();
  console.Type("q");
  console.Press(keys::kEsc);

  ErrorBox(console, stack, " Printer error - ");

  EXPECT_EQ(s.Memory(), before);
  EXPECT_EQ(s.TextAttr(), 0x2E);
  EXPECT_EQ(s.Window(), (Rect{1, 1, 80, 25}));
  EXPECT_FALSE(s.GetCursorShape().Hidden());
  EXPECT_TRUE(stack.open.empty());
  EXPECT_EQ(console.PendingKeys(), 0u);
}

struct WidthCase {
  int length;
  int x1, x2;
};
std::ostream& operator<<(std::ostream& os, const WidthCase& c) { return os << "message of " << c.length; }

class ErrorBoxWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(ErrorBoxWidth, HalfTheMessageRoundedPlusEightAtMost39) {
  const WidthCase& c = GetParam();
  FixedClock clock;
  ScriptedConsole console(clock);
  PopupStack stack;
  // Ending in a full stop and its blank, as the fixed messages do.
  const std::string message = c.length == 0 ? "" : std::string(static_cast<std::size_t>(c.length - 2), 'm') + ". ";
  EXPECT_THROW(ErrorBox(console, stack, message), ScriptEnded);
  const Screen& s = console.screen();
  EXPECT_EQ(s.CharAt(c.x1, 12), 201);
  EXPECT_EQ(s.CharAt(c.x2, 14), 188);
  EXPECT_EQ(s.Window(), (Rect{c.x1 + 1, 13, c.x2 - 1, 13}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxWidth,
                         testing::Values(WidthCase{17, 23, 57}, WidthCase{16, 24, 56},
                                         WidthCase{0, 32, 48}, WidthCase{62, 1, 79},
                                         WidthCase{75, 1, 79}));

}  // namespace
}  // namespace zelmor
