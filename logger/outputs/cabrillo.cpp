/*
 * Formats the logger's contest data as Cabrillo text: header tags from the contest and print-log
 * data, then one fixed-column QSO line for each table slot from 1 to NextRecord-1, then
 * END-OF-LOG, every line ended by CR LF. Each stored field goes through a small formatter that
 * converts or pads it, and a missing piece comes out empty instead of failing. The CATEGORY band
 * reads printLog.BandUsed, so that array must already be filled, as WritePrintedLog does, for the
 * category to match the log.
 */
#include "logger/outputs/cabrillo.h"

#include <array>
#include <cstdint>

#include "lib/console/files.h"
#include "lib/util/text.h"
#include "logger/core/version.h"
#include "logger/outputs/output_text.h"

namespace zelmor {
namespace {

// Indexed by BandIndexOf, where index 0 is an unknown band and writes an empty frequency; the
// leading blanks make every other value five wide, right-aligned.
constexpr std::array<std::string_view, kBandCount + 1> kBandEdgesKhz = {"", " 1800", " 3500", " 7000",
                                                                         "14000", "21000", "28000"};

// The start is checked first because substr past the end would throw; a short or damaged date then
// gives empty pieces.
std::string_view Piece(std::string_view text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string_view{};
}

}  // namespace

std::string CabrilloFreq(std::string_view band) {
  return std::string(kBandEdgesKhz[static_cast<std::size_t>(BandIndexOf(band))]);
}

std::string CabrilloMode(std::string_view mode) { return mode == "SSB" ? "PH" : "CW"; }

// A stored year 98 gives Century "19", so DDMM98 becomes 1998-MM-DD; a date of 4 characters or
// fewer has an empty year, which reads as 0 and takes "20".
std::string CabrilloDate(std::string_view date) {
  const std::string_view yy = Piece(date, 4, 2);
  return std::string(Century(yy)) + std::string(yy) + "-" + std::string(Piece(date, 2, 2)) + "-" +
         std::string(Piece(date, 0, 2));
}

// A call fills at least the 13 columns of its piece; a 14-character call
// (as long as the entry field allows) is written whole, one column wider.
std::string CabrilloCall(std::string_view call) {
  // Blanks are removed after the cut to 14, so a call with inner blanks can end up shorter than 13
  // and is then padded.
  std::string text = StripChar(call.substr(0, 14), ' ');
  if (text.size() < 13) text.resize(13, ' ');
  return text;
}

// The cut to 4 keeps 6 - size from going below zero; e.g. " 59 " is stripped to "59" and comes out
// as "    59".
std::string CabrilloExch(std::string_view text) {
  const std::string value = StripChar(text.substr(0, 4), ' ');
  return std::string(6 - value.size(), ' ') + value;
}

std::string CabrilloBandWord(const Logger& logger) {
  int used = 0, band = 0;
  for (int b = 1; b <= kBandCount; ++b) {
    if (logger.printLog.BandUsed[static_cast<std::size_t>(b)]) {
      ++used;
      band = b;
    }
  }
  // BandUsed[0] is never counted, so only recognised bands decide between one band and ALL.
  if (used > 1) return "ALL ";
  if (used == 0) band = logger.table.CurrentBand;
  std::string word = std::string(kBandTexts[static_cast<std::size_t>(band)]) + " ";
  // The 'M' overwrites index 3 for band 1 and index 2 for the others, giving four-wide words such
  // as "160M" and "80M ".
  word[band == 1 ? 3 : 2] = 'M';
  return word;
}

std::string CabrilloFileName(const Logger& logger) { return logger.ContestName + ".CBR"; }

std::string CabrilloText(const Logger& logger) {
  const ContestData& c = logger.contest;
  const PrintLogData& p = logger.printLog;
  // The product is taken in 64 bits, so two large int totals cannot overflow.
  const std::int64_t claimed = std::int64_t{logger.TotalMultipliers} * logger.TotalPoints;
  std::string out;
  out.reserve(static_cast<std::size_t>(logger.table.NextRecord) * 83 + 1024);
  AddLine(out, "START-OF-LOG: 2.0");
  AddLine(out, "CALLSIGN: " + c.OwnCall);
  AddLine(out, "CATEGORY: " + c.StationClass + " " + CabrilloBandWord(logger) + " " + c.ModeCategory);
  AddLine(out, "CLAIMED-SCORE: " + std::to_string(claimed));
  AddLine(out, "CLUB: " + p.ClubText);
  AddLine(out, "CONTEST: ZELMORContest");
  AddLine(out, "NAME: " + c.OperatorName);
  AddLine(out, "ADDRESS: " + c.HomeAddress);
  AddLine(out, "ADDRESS: ");
  AddLine(out, "OPERATORS: " + p.OperatorsText);
  AddLine(out, "SOAPBOX: RIG:" + p.RigText);
  AddLine(out, "SOAPBOX: PWR:" + std::to_string(p.PowerWatts));
  AddLine(out, "SOAPBOX: ANT:" + p.AntennaText);
  AddLine(out, "SOAPBOX: SW:ZELMOR-LOG(WW) ver " + std::string(FileVersionText));
  const std::string ownCall = CabrilloCall(c.OwnCall);
  // Slot 0 holds no QSO and NextRecord is the next free slot, so the logged QSOs are 1 to
  // NextRecord-1.
  for (int k = 1; k < logger.table.NextRecord; ++k) {
    const QsoRecord& r = logger.table.slots[static_cast<std::size_t>(k)];
    out += "QSO: ";
    out += CabrilloFreq(r.Band.View());
    out += ' ';
    out += CabrilloMode(r.Mode.View());
    out += ' ';
    out += CabrilloDate(r.Date.View());
    out += ' ';
    out += r.Time.View();
    out += ' ';
    out += ownCall;
    out += ' ';
    out += r.RstSent.View();
    out += ' ';
    out += CabrilloExch(r.Nr.View());
    out += ' ';
    out += CabrilloCall(r.Call.View());
    out += ' ';
    out += r.RstRcvd.View();
    out += ' ';
    out += CabrilloExch(r.Province.View());
    out += " 0\r\n";
  }
  AddLine(out, "END-OF-LOG:");
  return out;
}

int WriteCabrillo(const Logger& logger) { return WriteFileAtomic(CabrilloFileName(logger), CabrilloText(logger)); }

}  // namespace zelmor
