#pragma once
// One line from a DX cluster or Reverse Beacon Network node, read by its
// tokens rather than its columns: nodes differ in the width of the spotter's
// name, the decimals of the frequency and what follows the time.
//   DX de SP5ABC:     14025.0  SP9XYZ       CQ TEST                  1234Z
//   DX de KO7SS-7-#:  7018.20  SP3ABC       CW    12 dB  22 WPM  CQ  2359Z
#include <optional>
#include <string>
#include <string_view>

namespace zelmor {

struct SpotLine {
  int tenthsKhz = 0;     // the frequency in tenths of a kHz
  int band = 0;          // the contest band's index, 1..6
  int mode = 0;          // kModeSsb or kModeCw
  std::string call;      // upper case: letters, digits and '/'
  std::string spotter;   // as the node names it, without the ':'
  std::string time;      // HHMM as the spot says, "" when it has none
};

// A spot of a contest band and mode, or nothing: not a spot line (WWV, WCY,
// announcements, talk, prompts), a frequency outside the contest's bands, a
// mode the contest does not have (RTTY, FT8), a call that is no call.
// Without a mode in the line, the part of the band tells: the CW segment at
// its bottom, phone above it.
std::optional<SpotLine> ParseSpotLine(std::string_view line);

// The text of an announcement ("To ALL de SP5XYZ: ..."), or "" for any
// other line.
std::string AnnouncementOf(std::string_view line);

// The contest band (1..6) of a frequency, 0 outside them.
int BandOfTenthsKhz(int tenthsKhz);

}  // namespace zelmor
