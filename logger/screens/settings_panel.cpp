#include "logger/screens/settings_panel.h"

#include <cmath>

#include "lib/ui/cells.h"
#include "lib/util/ports.h"
#include "lib/util/text.h"
#include "logger/screens/main_screen.h"
#include "logger/keyer/keyer.h"

namespace zelmor {
namespace {

constexpr int kRed = 4, kCyan = 3, kBrown = 6, kMagenta = 5, kWhite = 15;
constexpr int kStatusRow = 25, kStatusFirstCol = 3;
// Commands' notices hold at most 35 characters; a setup file's name in a
// notice may make it longer, and it is cut only at the screen's edge.
constexpr int kNoticeCol = 14, kNoticeMax = kScreenCols - kNoticeCol - 1;
constexpr int kUserTicksPerSecond = 18;
constexpr int kNetStateCol = 55;
// The scoreboard's state, right of the speed, where the row leaves room.
constexpr PanelSpot kScoreState{53, 6};
constexpr std::uint8_t kCheckPanelAttr = 0x1F;  // white on blue

// What the panel shows of the keyer; its start values when there is none.
struct KeyerValues {
  int speed = 22, hz = 500;
  std::int32_t loopDelay = 0;
};

KeyerValues ReadKeyerValues(Logger& logger) {
  KeyerValues v;
  if (!logger.keyer) return v;
  auto lock = LockKeyer(logger);
  v.speed = logger.keyer->CwSpeed;
  v.hz = logger.keyer->SidetoneHz;
  v.loopDelay = logger.keyer->CqLoopDelay;
  return v;
}

void SelectPanel(Screen& s) {
  s.SetTextBackground(kRed);
  s.SetWindow(kSettingsPanel);
  s.SetTextColor(kWhite);
}

}  // namespace

std::string OnOffText(bool on) { return on ? "ON " : "OFF"; }

long LoopSeconds(std::int32_t delay) { return std::lround(static_cast<double>(delay) / kUserTicksPerSecond); }

std::string KeyingPortNameOf(const PortTable& ports, std::uint16_t reg) {
  for (int n = 1; n <= ComPortCount(ports); ++n)
    if (const std::uint16_t base = ComPortBase(ports, n); base != 0 && reg == base + 4) return "COM" + std::to_string(n);
  for (int n = 1; n <= LptPortCount(ports); ++n)
    if (const std::uint16_t base = LptPortBase(ports, n); base != 0 && reg == base + 2) return "LPT" + std::to_string(n);
  return "";
}

void DrawSettingsPanel(Logger& logger, std::string_view portName, std::string_view setupName) {
  Screen& s = logger.screen();
  const KeyerValues k = ReadKeyerValues(logger);
  const LoggerFlags& f = logger.flags;
  const ContestData& c = logger.contest;

  s.SetTextBackground(kCyan);
  s.SetWindow(62, 1, 80, 1);
  s.ClrScr();
  s.Write(" TIME -");
  s.SetWindow(62, 24, 80, 25);
  s.ClrScr();
  s.WriteLn("    Alt-H   HELP");

  SelectPanel(s);
  s.ClrScr();
  DrawDoubleBox(s, 5, 1, 54, 3, kWhite);
  s.WriteFrom(11, 2, "ZELMOR - C O N T E S T  (WW) ver " + std::string(kVersionText));
  const struct {
    int col, row;
    std::string text;
  } lines[] = {
      {5, 4, "F I L E   :   " + UpcaseText(logger.ContestName)},
      {33, 4, "D B A S E :  " + OnOffText(c.DbaseOn)},
      {panel::kScpLabel.col, panel::kScpLabel.row, "SCP : " + OnOffText(c.ScpOn)},
      {5, 5, "C A L L   :   " + c.OwnCall},
      {33, 5, "CW TONE   :  " + (f.SidetoneOn ? std::to_string(k.hz) + " Hz" : std::string("OFF    "))},
      {5, 6, "CW ACCEL. :   " + std::to_string(c.QrqStep) + " WPM"},
      {33, 6, "S P E E D :  " + std::to_string(k.speed) + " WPM"},
  };
  for (const auto& line : lines) s.WriteAttr(line.col, line.row, line.text, s.TextAttr());
  logger.PanelSetupName = setupName.substr(0, 12);
  DrawPanelSetupRow(logger);
  SelectPanel(s);
  // Right of the title box: the position's name and the shared log's state.
  s.WriteAttr(kNetStateCol, 1, logger.NetStationText, s.TextAttr());
  s.WriteAttr(kNetStateCol, 2, logger.NetStateText, s.TextAttr());
  s.WriteAttr(kScoreState.col, kScoreState.row, logger.ScoreStateText, s.TextAttr());
  DrawPanelPortRow(logger, portName);
}

void DrawPanelSetupRow(Logger& logger) {
  Screen& s = logger.screen();
  SelectPanel(s);
  const bool loopOn = logger.flags.CqLoopEnabled;
  const std::string loop =
      loopOn ? "ON " + std::to_string(LoopSeconds(ReadKeyerValues(logger).loopDelay)) + " sec." : "OFF       ";
  const int row = panel::kLoop.row;
  s.WriteAttr(1, row, std::string(static_cast<std::size_t>(kSettingsPanel.Width()), ' '), s.TextAttr());
  s.WriteAttr(5, row, "SETUP     :   " + logger.PanelSetupName + "    ", s.TextAttr());
  s.WriteAttr(33, row, "F1 LOOP   :  " + loop, s.TextAttr());
  SelectQsoWindow(logger);
}

void DrawPanelPortRow(Logger& logger, std::string_view portName) {
  Screen& s = logger.screen();
  SelectPanel(s);
  const int row = panel::kPort.row;
  s.WriteAttr(1, row, std::string(static_cast<std::size_t>(kSettingsPanel.Width()), ' '), s.TextAttr());
  s.WriteAttr(5, row, "PORT CW   :   " + std::string(portName.substr(0, 4)), s.TextAttr());
  s.WriteAttr(33, row, "CW ABBREV :  " + OnOffText(logger.flags.AbbrevOn), s.TextAttr());
  SelectQsoWindow(logger);
}

void WritePanelValue(Logger& logger, PanelSpot spot, std::string_view text) {
  Screen& s = logger.screen();
  SelectPanel(s);
  s.WriteAttr(spot.col, spot.row, text, s.TextAttr());
  SelectQsoWindow(logger);
}

namespace {

void NoticeBox(Logger& logger, int row, std::string_view text, bool upcase) {
  if (text.empty()) return;
  text = text.substr(0, kNoticeMax);
  Screen& s = logger.screen();
  const WindowState entry = s.SaveState();
  const int boxEnd = kNoticeCol + 1 + static_cast<int>(text.size());
  // On the check panel the rest of the row would read as the end of the
  // notice (the "B" of the heading's SSB right of a longer notice): it is
  // cleared to the panel's edge.
  if (row >= kCheckPanel.y1 && row <= kCheckPanel.y2 && boxEnd < kCheckPanel.x2) {
    s.SetWindow(boxEnd + 1, row, kCheckPanel.x2, row);
    s.WriteAttrRun(1, 1, ' ', kCheckPanel.x2 - boxEnd, kCheckPanelAttr);
  }
  s.SetWindow(kNoticeCol, row, boxEnd, row);
  s.SetTextBackground(kMagenta);
  s.SetTextColor(kWhite);
  s.ClrScr();
  s.Write(" " + (upcase ? UpcaseText(text) : std::string(text)));
  s.RestoreState(entry);
}

}  // namespace

void ShowNotice(Logger& logger, int row, std::string_view text) { NoticeBox(logger, row, text, true); }

void ShowNoticeAsWritten(Logger& logger, int row, std::string_view text) { NoticeBox(logger, row, text, false); }

void ShowStatus(Logger& logger, int lastCol, std::string_view text) {
  Screen& s = logger.screen();
  s.SetTextBackground(kBrown);
  s.SetWindow(kStatusFirstCol, kStatusRow, lastCol, kStatusRow);
  s.SetTextColor(kWhite);
  s.ClrScr();
  s.WriteAttr(1, 1, text, s.TextAttr());
  SelectQsoWindow(logger);
}

}  // namespace zelmor
