#include "logger/commands/command_lists.h"

#include <string>

#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "logger/core/contest_rules.h"
#include "logger/screens/main_screen.h"

namespace zelmor {
namespace {

constexpr int kBlue = 1, kGreen = 2, kMagenta = 5, kLightGrey = 7, kLightCyan = 11, kWhite = 15;
constexpr int kAreaRows = 7;
constexpr int kFilterCol = 5;
// The current band's row is marked by turning its light grey background to
// black: green, light cyan and white all stay readable on it (a green
// background would hide the worked provinces).
constexpr int kMarkCol = 1, kMarkCells = kLowerArea.x2 - kLowerArea.x1 + 1;
constexpr std::uint8_t kMarkMask = 0x70;

void SelectLowerArea(Screen& s, int background) {
  s.SetTextBackground(background);
  s.SetWindow(kLowerArea);
  s.SetTextColor(kWhite);
  s.ClrScr();
}

std::string FilterLine(const QsoRecord& r) {
  std::string call = r.Call.Str();
  call.resize(14, ' ');
  return r.Nr.Str() + " " + r.Time.Str() + " " + call + " " + r.Band.Str() + " " + r.RstSent.Str() + " " +
         r.RstRcvd.Str() + " " + r.Province.Str() + "   " + r.Mode.Str() + "   " + std::to_string(r.Points) + "  " +
         r.MultMark.Str();
}

bool Worked(const WorkedProvinces& worked, int band, std::string_view code) {
  const auto& slots = worked.slots[static_cast<std::size_t>(band)];
  for (int i = 0; i < worked.WorkedCount[static_cast<std::size_t>(band)]; ++i)
    if (slots[static_cast<std::size_t>(i)] == code) return true;
  return false;
}

}  // namespace

void ProvinceFilter(Logger& logger, std::string_view code) {
  Screen& s = logger.screen();
  SelectLowerArea(s, kMagenta);
  QsoTable& table = logger.table;
  int row = 0;
  for (int k = 1; k < table.NextRecord; ++k) {
    const QsoRecord& r = table.Slot(k);
    if (r.Province.View() != code) continue;
    // The page turns only when there is another QSO to show, so the last
    // page is the one that stays.
    if (row == kAreaRows) {
      ReadKeyCode(logger.console);
      s.ClrScr();
      row = 0;
    }
    s.WriteFrom(kFilterCol, ++row, FilterLine(r));
  }
  FlushKeyboard(logger.console);
  SelectQsoWindow(logger);
}

void MultiplierTable(Logger& logger) {
  Screen& s = logger.screen();
  SelectLowerArea(s, kLightGrey);
  s.Write("                MULTIPLIERS WKD/REMAINING");
  for (int band = 1; band <= kBandCount; ++band) {
    s.Write("\r\n");
    s.SetTextColor(kWhite);
    s.Write(std::string(kBandTexts[static_cast<std::size_t>(band)]) + "  ");
    for (const Province& p : ProvinceTable) {
      s.SetTextColor(Worked(logger.worked, band, p.Code) ? kGreen : kLightCyan);
      s.Write(std::string(p.Code) + "  ");
    }
    const int count = logger.worked.WorkedCount[static_cast<std::size_t>(band)];
    s.SetTextColor(kWhite);
    s.Write("<" + std::to_string(count) + "/" + std::to_string(16 - count) + ">");
  }
  ToggleRun(s, kMarkCol, logger.table.CurrentBand + 1, kMarkCells, kMarkMask);
  FlushKeyboard(logger.console);
  SelectQsoWindow(logger);
}

void ProvinceList(Logger& logger) {
  Screen& s = logger.screen();
  CursorOff(s);
  s.SetTextBackground(kBlue);
  OpenPopup(s, logger.popups, 50, 7, 79, 24, " LIST OF MULTIPL. ", 11, 12);
  s.ClrScr();
  for (std::size_t i = 0; i < ProvinceTable.size(); ++i) {
    if (i > 0) s.Write("\r\n");
    s.Write("  " + std::string(ProvinceTable[i].Code) + " - " + std::string(ProvinceTable[i].Name));
  }
  ReadKeyCode(logger.console);
  ClosePopup(s, logger.popups);
  s.SetTextBackground(kGreen);
  FlushKeyboard(logger.console);
  ShowInsertModeCursor(logger);
}

}  // namespace zelmor
