/*
 * Parses DX cluster lines. ParseSpotLine checks the "DX de " head, takes the spotter up to the
 * first colon and splits the rest on spaces. It reads the frequency and call from the first two
 * tokens and the band from kEdges, then looks for the time from the end. The mode comes from the
 * comment tokens, else from the band's CW segment. AnnouncementOf takes the text of "To ALL de"
 * lines.
 */
#include "logger/core/spot_line.h"

#include <array>
#include <cctype>
#include <vector>

#include "logger/core/bands.h"

namespace zelmor {
namespace {

struct BandEdges {
  // 14,025.0 kHz is 140250 here.
  int low, cwTop, high;  // tenths of a kHz; CW below cwTop
};
// Index 1..6 as kBandTexts: 160, 80, 40, 20, 15, 10 m.
constexpr std::array<BandEdges, kBandCount + 1> kEdges = {{{0, 0, 0},
                                                           {18000, 18400, 20000},
                                                           {35000, 36000, 38000},
                                                           {70000, 70400, 72000},
                                                           {140000, 140700, 143500},
                                                           {210000, 210700, 214500},
                                                           {280000, 280700, 297000}}};

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    // When no space follows, find gives npos and min turns it into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// "14025", "14025.0", "7018.20": tenths of a kHz, rounded; -1 otherwise.
int TenthsOf(std::string_view token) {
  long whole = 0, fraction = 0, scale = 1;
  bool point = false, digits = false;
  for (const char c : token) {
    // A second '.' falls to the last branch and returns -1.
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (!point) {
        whole = whole * 10 + (c - '0');
        // The cap keeps whole * 10 well inside the range of int.
        if (whole > 10'000'000) return -1;
      } else if (scale < 1000) {
        fraction = fraction * 10 + (c - '0');
        scale *= 10;
      }
    } else {
      return -1;
    }
  }
  // A lone "." has no digits and gives -1.
  if (!digits) return -1;
  // "7018.20" gives 70180 + (200 + 50) / 100 = 70182; "7018.25" gives 70180 + 300 / 100 = 70183,
  // so halves round up; "14025" gives 140250.
  return static_cast<int>(whole * 10 + (fraction * 10 + scale / 2) / scale);
}

bool IsTime(std::string_view token) {
  return token.size() == 5 && token[4] == 'Z' && std::isdigit(static_cast<unsigned char>(token[0])) &&
         std::isdigit(static_cast<unsigned char>(token[1])) && std::isdigit(static_cast<unsigned char>(token[2])) &&
         std::isdigit(static_cast<unsigned char>(token[3]));
}

std::string CallOf(std::string_view token) {
  std::string call;
  bool digit = false, letter = false;
  for (const char c : token) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A single character outside letters, digits and '/' rejects the whole token.
    if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/')) return "";
    digit = digit || (u >= '0' && u <= '9');
    letter = letter || (u >= 'A' && u <= 'Z');
    call += u;
  }
  // Both a digit and a letter are needed, so "SP9XYZ" passes while "14025" and "CQ" do not.
  return digit && letter && call.size() >= 3 && call.size() <= 14 ? call : "";
}

// The mode a spot names in its comment (RBN: "CW", "RTTY"...; people:
// "SSB", "CW"); 0 when it names none, -1 for a mode the contest lacks.
int NamedMode(const std::vector<std::string_view>& comment) {
  // The first token naming a mode decides, whether it is a contest mode or not.
  for (const std::string_view t : comment) {
    std::string u(t);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == "CW") return kModeCw;
    if (u == "SSB" || u == "USB" || u == "LSB" || u == "PH" || u == "PHONE") return kModeSsb;
    if (u == "RTTY" || u == "FT8" || u == "FT4" || u == "PSK31" || u == "PSK63" || u == "JT65" || u == "MSK144")
      return -1;
  }
  return 0;
}

}  // namespace

int BandOfTenthsKhz(int tenthsKhz) {
  // Edges are inclusive: 3800 kHz (38000) is still band 2.
  for (int b = 1; b <= kBandCount; ++b)
    if (tenthsKhz >= kEdges[static_cast<std::size_t>(b)].low && tenthsKhz <= kEdges[static_cast<std::size_t>(b)].high)
      return b;
  return 0;
}

std::optional<SpotLine> ParseSpotLine(std::string_view line) {
  // Only these two spellings of the head are accepted.
  if (line.size() < 6 || (line.substr(0, 6) != "DX de " && line.substr(0, 6) != "DX DE ")) return std::nullopt;
  // The search starts after the head, so the spotter is everything up to the first colon, such as
  // "KO7SS-7-#".
  const std::size_t colon = line.find(':', 6);
  if (colon == std::string_view::npos) return std::nullopt;
  SpotLine spot;
  spot.spotter = std::string(line.substr(6, colon - 6));
  while (!spot.spotter.empty() && spot.spotter.back() == ' ') spot.spotter.pop_back();
  const std::vector<std::string_view> tokens = Tokens(line.substr(colon + 1));
  // Tokens 0 and 1 must exist for the frequency and the call.
  if (tokens.size() < 2 || spot.spotter.empty()) return std::nullopt;
  spot.tenthsKhz = TenthsOf(tokens[0]);
  spot.call = CallOf(tokens[1]);
  if (spot.tenthsKhz < 0 || spot.call.empty()) return std::nullopt;
  if ((spot.band = BandOfTenthsKhz(spot.tenthsKhz)) == 0) return std::nullopt;
  // The time is the last token of its form; a locator or zones may follow.
  std::size_t end = tokens.size();
  // Indexes 0 and 1 are never tested. In the second example line, "2359Z" is found at index 8, so
  // the comment is indexes 2..7 and its "CW" sets the mode.
  for (std::size_t i = tokens.size(); i-- > 2;)
    if (IsTime(tokens[i])) {
      spot.time = std::string(tokens[i].substr(0, 4));
      end = i;
      break;
    }
  // With no time found, end is tokens.size() and every token after the call is comment.
  const std::vector<std::string_view> comment(tokens.begin() + 2, tokens.begin() + static_cast<long>(end));
  const int named = NamedMode(comment);
  if (named < 0) return std::nullopt;
  // 14025.0 kHz (140250) is below 140700 and gives CW; 14150 kHz (141500) gives SSB.
  spot.mode = named != 0 ? named
                         : spot.tenthsKhz < kEdges[static_cast<std::size_t>(spot.band)].cwTop ? kModeCw : kModeSsb;
  return spot;
}

std::string AnnouncementOf(std::string_view line) {
  if (line.size() < 10 || line.substr(0, 10) != "To ALL de ") return "";
  // The first colon of the line ends the sender part; leading spaces of the text are then dropped.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return "";
  std::string_view text = line.substr(colon + 1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

}  // namespace zelmor
