#include "logger/screens/check_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "logger/screens/banner.h"
#include "logger/core/call_key.h"
#include "logger/core/contest_rules.h"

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
void ShowWorkedBefore(Screen& screen, const QsoRecord& r, int band, int mode) {
  const int column = (mode == kModeCw ? kCwCellColumn : kSsbCellColumn) + 3;
  screen.WriteFrom(column, band + 1,
             NrText(r) + " " + r.Time.Str() + " " + r.Call.Str() + " " + r.RstRcvd.Str() + " " + r.Province.Str());
}

}  // namespace

bool CheckDuplicate(Logger& logger, std::string_view call, std::string_view band, std::string_view mode,
                    const AbortForDupeAction& abortForDupe) {
  Screen& screen = logger.screen();
  QsoTable& table = logger.table;
  OpenCheckPanel(screen);
  DrawHeading(screen);
  // The warning depends on the call only, so it is shown once, not per record.
  // It is written in its own attribute and only the text colour goes back to
  // white: the calls listed after it stand out on black, not panel blue.
  if (table.CurrentRecord >= 1 && !HasPolishPrefix(call)) {
    screen.SetTextAttr(kWarningAttr);
    screen.WriteFrom(25, 1, "unvalid QSO...");
    screen.SetTextColor(kWhite);
  }

  // Later records are not examined: an edited QSO is a duplicate only of an
  // earlier one. The typed call's key is made once; each record's key is
  // built in place, so the scan over a long log does not allocate.
  const std::string typedKey = DupeKey(call);
  bool duplicate = false;
  for (int i = 1; i < table.CurrentRecord; ++i) {
    const QsoRecord& r = table.Slot(i);
    if (!HasDupeKey(r.Call, typedKey)) continue;
    const int recordBand = BandIndexOf(r.Band.View());
    const int recordMode = ModeIndexOf(r.Mode.View());
    if (recordBand == 0 || recordMode == 0) continue;  // a record no cell can show
    if (r.Band.View() == band && r.Mode.View() == mode) {
      if (abortForDupe) abortForDupe();
      screen.SetTextColor(kLightRed);
      duplicate = true;
    } else {
      screen.SetTextColor(kWhite);
    }
    ShowWorkedBefore(screen, r, recordBand, recordMode);
  }

  BackToQsoWindow(screen);
  if (duplicate) {
    screen.SetTextColor(kLightRed);
    screen.WriteFrom(column::kCall, logger.EntryRow, logger.Current().Call.View());
    screen.SetTextColor(kWhite);
  }
  return duplicate;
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
                                     [&](const std::string& s) { return s == province; });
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
      if (key == keys::kEsc) break;
    }
  }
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
  QsoTable& table = logger.table;
  ShowBanner(logger, 32, 20, "QRX - log check..", 11);
  // The edited QSO is judged by the QSOs before it, whatever the entry line
  // processed last; a duplicate counts neither points nor a multiplier.
  table.Slot(e).Points = IsDuplicateOfEarlier(table, e) ? 0 : kQsoPoints;
  logger.worked.Clear();
  table.PointsPerBand.fill(0);
  table.QsoPerBand.fill(0);

  std::string mark;
  for (int j = 1; j < table.NextRecord; ++j) {
    QsoRecord& r = table.Slot(j);
    const auto band = static_cast<std::size_t>(BandIndexOf(r.Band.View()));
    if (band != 0) {  // a band no table entry knows cannot be counted
      table.PointsPerBand[band] += r.Points;
      table.QsoPerBand[band] += 1;
    }
    // Only the entry's own mark is refreshed; other records keep theirs
    // unless the registry says their province was not new.
    if (RegisterMultiplier(table, logger.worked, j, true)) {
      if (j == table.CurrentRecord) {
        r.MultMark = r.Province.View();
        mark = r.Province.Str();
      }
    } else if (j == table.CurrentRecord) {
      mark = " ";
    }
  }

  ClosePopup(logger.screen(), logger.popups);
  logger.screen().WriteFrom(column::kMultMark, logger.EntryRow, mark);
}

}  // namespace zelmor
