#include "logger/screens/print_log_dialog.h"

#include <algorithm>
#include <optional>
#include <string>

#include "lib/ui/cells.h"
#include "lib/ui/popup.h"

namespace zelmor {
namespace {

constexpr int kLeft = 15, kTop = 7, kRight = 65, kBottom = 24;
constexpr int kInnerWidth = kRight - kLeft - 1;  // the frame takes a column each side
constexpr int kPowerX = 31;
constexpr int kTextMax = 35;
constexpr int kNumberMax = 4;
constexpr int kWhite = 15, kBlue = 1, kYellow = 14;
// On the first row the dialog leaves empty.
constexpr int kPowerHintX = 5, kPowerHintRow = 7;
constexpr std::string_view kPowerHint = "POWER : type the watts, 1 to 65535";

// An answer takes at most 35 characters, and never more than its row has
// room for: up to the frame, or up to the blank before a label further on
// the row. A longer answer would overwrite that label or wrap onto the next
// row.
int RoomFrom(int x, int end = kInnerWidth) { return std::min(kTextMax, end - x + 1); }

std::string ReadText(Logger& logger, int x, int y, int room) {
  logger.screen().GotoXY(x, y);
  return logger.console.ReadLine(room);
}

// Blanks the answer field, reads at most four characters there.
std::optional<long> ReadNumberAt(Logger& logger, int x, int y) {
  Screen& screen = logger.screen();
  WriteAt(screen, x, y, std::string(kNumberMax, ' '));
  screen.GotoXY(x, y);
  return logger.console.ReadNumber(kNumberMax);
}

}  // namespace

void PrintLogDialog(Logger& logger) {
  Screen& screen = logger.screen();
  PrintLogData& p = logger.printLog;
  OpenPopup(screen, logger.popups, kLeft, kTop, kRight, kBottom, " C O N T E S T  L O G  P R I N T ", 10, 11);
  screen.ClrScr();
  screen.SetTextColor(kWhite);
  WriteAt(screen, 5, 2, "RIG DESCRIPTION");
  WriteAt(screen, 5, 3, "TX/RX :");
  WriteAt(screen, kPowerX, 3, "POWER :       W");
  WriteAt(screen, 5, 4, "A N T :");
  WriteAt(screen, 5, 5, "OPERATOR(s) :");
  WriteAt(screen, 5, 6, "CLUB :");
  screen.SetTextColor(kBlue);
  WriteAt(screen, 1, 10, " This is to certify that in the contest I have");
  WriteAt(screen, 1, 11, " have operated my station in accordance to the");
  WriteAt(screen, 1, 12, " license resolution, contest rules and");
  WriteAt(screen, 1, 13, " ham-spirit principle`s.");
  screen.SetTextColor(kWhite);

  p.RigText = ReadText(logger, 15, 3, RoomFrom(15, kPowerX - 2));
  for (bool hinted = false;;) {
    // A power of 0 (or more than a 16-bit count) is no station's power.
    const std::optional<long> watts = ReadNumberAt(logger, 39, 3);
    if (watts && *watts > 0 && *watts <= 65535) {
      p.PowerWatts = static_cast<std::uint16_t>(*watts);
      break;
    }
    // Enter on an empty or wrong answer says what the field wants.
    if (!hinted) {
      screen.SetTextColor(kYellow);
      WriteAt(screen, kPowerHintX, kPowerHintRow, kPowerHint);
      screen.SetTextColor(kWhite);
      hinted = true;
    }
  }
  WriteAt(screen, kPowerHintX, kPowerHintRow, std::string(kPowerHint.size(), ' '));
  p.AntennaText = ReadText(logger, 15, 4, RoomFrom(15));
  p.OperatorsText = ReadText(logger, 19, 5, RoomFrom(19));
  p.ClubText = ReadText(logger, 12, 6, RoomFrom(12));

  WriteAt(screen, 5, 15, "Lines / page   :       (range 30 - 70)");
  for (;;) {
    const std::optional<long> lines = ReadNumberAt(logger, 23, 15);
    if (lines && *lines >= 30 && *lines <= 70) {
      p.LinesPerPage = static_cast<int>(*lines);
      break;
    }
  }
  ClosePopup(screen, logger.popups);
}

}  // namespace zelmor
