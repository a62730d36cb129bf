// The keying port as the operator selects it: a port whose device cannot
// key is said so on the screen, and Esc stops keying in any prompt.
#include "logger/keyer/lines.h"

#include <gtest/gtest.h>

#include "logger/screens/keyer_setup_screens.h"
#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

class PortProblemTest : public KeyerTest {
 protected:
  // True when the error box stands on the screen holding `text`.
  bool BoxShows(std::string_view text) {
    for (int row = 1; row <= kScreenRows; ++row)
      if (logger_.screen().RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PortProblemTest, APortThatCannotKeyIsReportedWheneverItIsSelected) {
  const std::string reason = "/dev/ttyUSB7: No such file or directory";
  rec_.problem = reason;
  // Binding at start-up, and the COM/LPT commands: the box waits for Esc.
  EXPECT_THROW(BindKeyingPort(logger_, kLpt1), ScriptEnded);
  EXPECT_TRUE(BoxShows("LPT1 " + reason)) << logger_.screen().RowText(13);
  console_.Press(keys::kEsc);
  EXPECT_EQ(SwitchKeyingPort(logger_, kCom1), "COM1");  // a sound port: nothing to report
  rec_.problem = reason;
  EXPECT_THROW(SwitchKeyingPort(logger_, kLpt1), ScriptEnded);
  EXPECT_TRUE(BoxShows("LPT1 " + reason));
  console_.Press(keys::kEsc);
  // Selected again, the device is tried again: plugged in now, it keys.
  const std::size_t opened = rec_.opened.size();
  rec_.problem.clear();
  EXPECT_EQ(BindKeyingPort(logger_, kLpt1), "LPT1");
  EXPECT_EQ(rec_.opened.size(), opened + 1);
  EXPECT_TRUE(keyer().PortProblem.empty());
}

// The path is shown whole where the box has room, else cut at its end;
// the reason is always read whole.
TEST_F(PortProblemTest, TheDevicePathIsCutOnlyAtItsEndAndOnlyWhenItMust) {
  const std::string longPath = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  const struct {
    std::string problem, shown;
  } cases[] = {
      {"/dev/ttyUSB9: Permission denied", "LPT1 /dev/ttyUSB9: Permission denied - Press"},
      {longPath + ": Permission denied", "LPT1 " + longPath.substr(0, 34) + "...: Permission denied - Press"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    rec_.problem = c.problem;
    EXPECT_THROW(BindKeyingPort(logger_, kLpt1), ScriptEnded);
    EXPECT_TRUE(BoxShows(c.shown)) << logger_.screen().RowText(13);
  }
}

// The CQ loop keys on while the operator names a setup; Esc there stops it
// as it does in the entry fields.
TEST_F(PortProblemTest, EscInTheSetupNamePromptStopsKeying) {
  {
    auto lock = LockKeyer(logger_);
    logger_.flags.CqLoopEnabled = true;
    logger_.flags.CqLoopPaused = false;
  }
  Queue("CQ SP SP9ZZZ");
  KeyerTicks(30);
  ASSERT_FALSE(Buffer().empty());
  console_.Press(keys::kEsc);
  EXPECT_THROW(SaveOperatorSetup(logger_), ScriptEnded);
  EXPECT_TRUE(Buffer().empty());
  EXPECT_TRUE(logger_.flags.CqLoopPaused);
  ClearRecording();
  KeyerTicks(200);
  EXPECT_TRUE(rec_.key.empty()) << "nothing keyed after Esc";
}

}  // namespace
}  // namespace zelmor::testing
