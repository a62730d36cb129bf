#include "logger/keyer/timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "lib/ui/keyboard.h"

namespace zelmor {
namespace {

using keys::kCtrlLeft, keys::kCtrlPgDn, keys::kCtrlPgUp, keys::kCtrlRight;

// The ratio steps by tenths from 1.0 and must land exactly on 0.6 .. 1.5;
// binary doubles drift off the tenths, so a stepped value close to a tenth is
// put back on it, and a stepped value is compared with the limits with a
// margin far below a step: the 0.6 reached by stepping goes no lower. A
// ratio read from a setup file keeps its value and is compared as it
// stands, so a file's 0.6 still steps down to 0.5.
constexpr double kRatioMargin = 1e-9;
constexpr double kRatioStep = 0.1;

double OnTenths(double ratio) {
  const double tenths = std::round(ratio * 10.0);
  return std::fabs(ratio * 10.0 - tenths) < 1e-6 ? tenths / 10.0 : ratio;
}

bool ChangeSetting(Keyer& keyer, KeyCode key) {
  std::uint8_t& speed = keyer.CwSpeed;
  switch (key) {
    case kCtrlRight:
      if (speed < 44) speed = static_cast<std::uint8_t>(speed + 2);
      return true;
    case kCtrlLeft:
      if (speed > 10) speed = static_cast<std::uint8_t>(speed - 2);
      return true;
    case kCtrlPgUp:
      speed = speed > 34 ? 44 : static_cast<std::uint8_t>(speed + 10);
      return true;
    case kCtrlPgDn:
      speed = speed < 20 ? 10 : static_cast<std::uint8_t>(speed - 10);
      return true;
    case keys::CtrlF(1):
      if (keyer.DashWeight < kDashWeightMax) keyer.DashWeight = static_cast<std::uint16_t>(keyer.DashWeight + 25);
      return true;
    case keys::CtrlF(2):
      if (keyer.DashWeight > kDashWeightMin) keyer.DashWeight = static_cast<std::uint16_t>(keyer.DashWeight - 25);
      return true;
    case keys::CtrlF(3):
      if (keyer.SpaceRatio < kRatioMax - kRatioMargin) {
        keyer.SpaceRatio = OnTenths(keyer.SpaceRatio + kRatioStep);
        keyer.SpaceRatioStepped = true;
      }
      return true;
    case keys::CtrlF(4):
      if (keyer.SpaceRatioStepped ? keyer.SpaceRatio > kRatioMin + kRatioMargin : keyer.SpaceRatio >= kRatioMin) {
        keyer.SpaceRatio = OnTenths(keyer.SpaceRatio - kRatioStep);
        keyer.SpaceRatioStepped = true;
      }
      return true;
    default:
      return false;
  }
}

// Two decimals in a field of 4, halves rounded up: 625/200 shows as 3.13.
std::string Ratio(double value) {
  const long hundredths = std::lround(value * 100.0);
  char text[32];
  std::snprintf(text, sizeof text, "%ld.%02ld", hundredths / 100, hundredths % 100);
  std::string shown = text;
  if (shown.size() < 4) shown.insert(0, 4 - shown.size(), ' ');
  return shown;
}

// A cleared window with a caption line and "1 : value" below it; it stays
// until something draws over it.
void ShowRatioWindow(Screen& screen, int y1, int background, const char* caption, double value) {
  screen.SetWindow(35, y1, 60, y1 + 1);
  screen.SetTextBackground(background);
  screen.SetTextColor(15);
  screen.ClrScr();
  screen.GotoXY(1, 1);
  screen.Write(caption);
  screen.GotoXY(1, 2);
  screen.Write("          1 : " + Ratio(value));
}

void ShowSetting(Logger& logger, KeyCode key, std::uint8_t speed, std::uint16_t weight, double ratio) {
  Screen& screen = logger.screen();
  const int col = screen.CursorCol(), row = screen.CursorRow();
  if (key == keys::CtrlF(1) || key == keys::CtrlF(2)) {
    ShowRatioWindow(screen, 22, 6, " Dot / dash ratio    :", weight / 200.0);
  } else if (key == keys::CtrlF(3) || key == keys::CtrlF(4)) {
    ShowRatioWindow(screen, 24, 7, " Dot / space ratio   :", ratio);
  } else {
    screen.SetWindow(2, 1, 61, 8);
    screen.SetTextBackground(4);
    screen.SetTextColor(15);
    screen.GotoXY(46, 6);
    screen.Write(std::to_string(speed) + " ");
  }
  screen.SetWindow(kQsoWindow);
  screen.SetTextBackground(2);
  screen.GotoXY(col - kQsoWindow.x1 + 1, row - kQsoWindow.y1 + 1);
}

}  // namespace

void SetTimingHeld(Keyer& keyer, std::uint8_t speed) {
  if (speed == 0) return;
  const double space = std::round(keyer.SpaceRatio * 140.0 / speed);
  keyer.DotTicks = static_cast<std::uint16_t>(200 / speed);
  keyer.DashTicks = static_cast<std::uint16_t>(keyer.DashWeight / speed);
  keyer.ElementSpaceTicks = static_cast<std::uint16_t>(std::clamp(space, 0.0, 65535.0));
  keyer.LetterSpaceTicks = keyer.DashTicks;
  keyer.TimingSpeed = speed;
  if (keyer.backEnd) keyer.backEnd->Speed(speed);
}

void SetTiming(Logger& logger, std::uint8_t speed) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  SetTimingHeld(keyer, speed);
}

bool IsSpeedKey(KeyCode key) {
  return key == kCtrlLeft || key == kCtrlRight || key == kCtrlPgDn || key == kCtrlPgUp ||
         (key >= keys::CtrlF(1) && key <= keys::CtrlF(4));
}

void AdjustSpeed(Logger& logger, KeyCode key, bool show) {
  Keyer& keyer = *logger.keyer;
  bool changed;
  std::uint8_t speed;
  std::uint16_t weight;
  double ratio;
  {
    // The setting and the four lengths change together, as the tick sees them.
    std::lock_guard lock(keyer.mutex);
    changed = ChangeSetting(keyer, key);
    SetTimingHeld(keyer, keyer.CwSpeed);
    speed = keyer.CwSpeed;
    weight = keyer.DashWeight;
    ratio = keyer.SpaceRatio;
  }
  if (changed && show) ShowSetting(logger, key, speed, weight, ratio);
  FlushKeyboard(logger.console);
}

}  // namespace zelmor
