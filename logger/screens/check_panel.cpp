#include "logger/screens/check_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "logger/screens/banner.h"
#include "logger/core/contest_rules.h"
#include "logger/core/qso_commit.h"

namespace zelmor {
namespace {

constexpr int kBlue = 1, kGreen = 2, kMagenta = 5, kLightRed = 12, kWhite = 15;
constexpr std::uint8_t kWarningAttr = 141;  // blinking light magenta
constexpr std::uint8_t kPanelAttr = (kBlue << 4) | kWhite;
constexpr int kCwCellColumn = 2, kSsbCellColumn = 28;  // the cell's text starts 3 further right
constexpr int kNeededMarkColumn = 4;
constexpr int kPartialLinesPerPage = 6;
constexpr Rect kDigitWarning{20, 22, 45, 22};
constexpr int kDigitToneHz = 300, kDigitToneMs = 500;

constexpr std::string_view kHeading = "              CW                               SSB";
constexpr std::string_view kBandLabels[] = {"160", " 80", " 40", " 20", " 15", " 10"};

// The stored Nr is normally 4 wide already; a short one is padded.
std::string NrText(const QsoRecord& r) {
  std::string nr = r.Nr.Str();
  if (nr.size() < 4) nr.insert(0, 4 - nr.size(), ' ');
  return nr;
}

std::string PaddedCall(const QsoRecord& r) {
  std::string call = r.Call.Str();
  if (call.size() < 14) call.append(14 - call.size(), ' ');
  return call;
}

void OpenCheckPanel(Screen& screen) {
  screen.SetTextBackground(kBlue);
  screen.SetWindow(kCheckPanel);
  screen.ClrScr();
  screen.SetTextColor(kWhite);
}

void BackToQsoWindow(Screen& screen) {
  screen.SetTextColor(kWhite);
  screen.SetTextBackground(kGreen);
  screen.SetWindow(kQsoWindow);
}

void DrawHeading(Screen& screen) {
  screen.WriteFrom(1, 1, kHeading);
  for (int band = 1; band <= kBandCount; ++band)
    screen.WriteFrom(1, band + 1, kBandLabels[band - 1]);
}

// The worked-before line of one record in its band and mode cell.
// `who` is the record's number, or the position that logged it.
void ShowWorkedBefore(Screen& screen, const QsoRecord& r, int band, int mode, const std::string& who) {
  const int column = (mode == kModeCw ? kCwCellColumn : kSsbCellColumn) + 3;
  screen.WriteFrom(column, band + 1,
             who + " " + r.Time.Str() + " " + r.Call.Str() + " " + r.RstRcvd.Str() + " " + r.Province.Str());
}

// Another position's name in the room of a number: four characters, left
// aligned, so that it never reads as one.
std::string StationTag(const std::string& station) {
  std::string tag = station.substr(0, 4);
  tag.resize(4, ' ');
  return tag;
}

}  // namespace

void DrawCheckPanel(Screen& screen, const WorkedBefore& found) {
  OpenCheckPanel(screen);
  DrawHeading(screen);
  // The warning depends on the call only, so it is shown once, not per record.
  // It is written in its own attribute and only the text colour goes back to
  // white: the calls listed after it stand out on black, not panel blue.
  if (found.prefixWarning) {
    screen.SetTextAttr(kWarningAttr);
    screen.WriteFrom(25, 1, "unvalid QSO...");
    screen.SetTextColor(kWhite);
  }
  for (const WorkedBefore::Line& line : found.lines) {
    screen.SetTextColor(line.duplicate ? kLightRed : kWhite);
    // Another position's QSO names the position where this log's show the number.
    ShowWorkedBefore(screen, line.record, line.band, line.mode,
                     line.station.empty() ? NrText(line.record) : StationTag(line.station));
  }
  BackToQsoWindow(screen);
}

bool CheckDuplicate(Logger& logger, std::string_view call, std::string_view band, std::string_view mode,
                    const AbortForDupeAction& abortForDupe) {
  const WorkedBefore found = FindWorkedBefore(logger.table, call, band, mode, &logger.station);
  if (abortForDupe)
    for (const WorkedBefore::Line& line : found.lines)
      if (line.duplicate) abortForDupe();
  Screen& screen = logger.screen();
  DrawCheckPanel(screen, found);
  if (found.duplicate) {
    screen.SetTextColor(kLightRed);
    screen.WriteFrom(column::kCall, logger.EntryRow, logger.Current().Call.View());
    screen.SetTextColor(kWhite);
  }
  return found.duplicate;
}

void ShowNeededBands(Logger& logger, std::string_view province) {
  Screen& screen = logger.screen();
  const int x = screen.WhereX();
  const int y = screen.WhereY();
  screen.SetWindow(kCheckPanel);
  for (int band = 1; band <= kBandCount; ++band) {
    const auto b = static_cast<std::size_t>(band);
    const auto& slots = logger.worked.slots[b];
    const int count = std::clamp(logger.worked.WorkedCount[b], 0, static_cast<int>(slots.size()));
    const bool needed = std::none_of(slots.begin(), slots.begin() + count,
                                     [&](const std::string& s) { return s == province; }) &&
                        !OthersWorked(logger.station, band, province);
    // In the panel's own colours, whatever the entry line is using.
    if (needed) screen.WriteAttr(kNeededMarkColumn, band + 1, "*", kPanelAttr);
  }
  screen.SetWindow(kQsoWindow);
  screen.GotoXY(x, y);
}

void ListPartialCalls(Logger& logger, std::string_view text) {
  Screen& screen = logger.screen();
  const QsoTable& table = logger.table;
  OpenCheckPanel(screen);
  int listed = 0;
  bool stoppedByEsc = false;
  for (int i = 1; i < table.CurrentRecord; ++i) {
    const QsoRecord& r = logger.table.Slot(i);
    if (r.Call.View().find(text) == std::string_view::npos) continue;
    ++listed;
    std::string line = " " + NrText(r) + " " + r.Time.Str() + " " + PaddedCall(r) + " " + r.Band.Str() + " " +
                       r.Mode.Str() + " " + r.RstRcvd.Str() + " " + r.Province.Str();
    if (!r.MultMark.Empty()) line += "    MULT";
    screen.Write(line);
    screen.Write("\r\n");
    if (listed % kPartialLinesPerPage == 0) {
      const KeyCode key = ReadKeyCode(logger.console);
      screen.ClrScr();
      if (key == keys::kEsc) {
        stoppedByEsc = true;
        break;
      }
    }
  }
  // Then the other positions' QSOs, their lines led by the position's name.
  bool stopped = stoppedByEsc;
  if (!stopped)
    ForEachOtherQso(logger.station, [&](const std::string& station, const QsoRecord& r) {
      if (r.Call.View().find(text) == std::string_view::npos) return true;
      ++listed;
      std::string line = " " + StationTag(station) + " " + r.Time.Str() + " " + PaddedCall(r) + " " + r.Band.Str() +
                         " " + r.Mode.Str() + " " + r.RstRcvd.Str() + " " + r.Province.Str();
      screen.Write(line);
      screen.Write("\r\n");
      if (listed % kPartialLinesPerPage == 0) {
        const KeyCode key = ReadKeyCode(logger.console);
        screen.ClrScr();
        if (key == keys::kEsc) stopped = true;
      }
      return !stopped;
    });
  BackToQsoWindow(screen);
}

void CheckCallDigit(Logger& logger, std::string_view call) {
  if (std::any_of(call.begin(), call.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
  Screen& screen = logger.screen();
  screen.SetWindow(kDigitWarning);
  screen.SetTextBackground(kMagenta);
  screen.SetTextColor(kWhite);
  screen.ClrScr();
  screen.Write(" call require a digit...");
  logger.console.Sound(kDigitToneHz, kDigitToneMs);
  screen.SetTextBackground(kGreen);
  screen.SetWindow(kQsoWindow);
}

void RecountTotals(Logger& logger, int e) {
  ShowBanner(logger, 32, 20, "QRX - log check..", 11);
  const std::string mark = RecountQsoTotals(logger, e);
  ClosePopup(logger.screen(), logger.popups);
  logger.screen().WriteFrom(column::kMultMark, logger.EntryRow, mark);
}

}  // namespace zelmor
