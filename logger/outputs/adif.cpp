#include "logger/outputs/adif.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "lib/console/files.h"
#include "lib/util/text.h"
#include "logger/core/clock_text.h"
#include "logger/core/version.h"
#include "logger/outputs/output_text.h"

namespace zelmor {
namespace {

// Appends "<name:n>value " with n the value's length in bytes.
void AppendField(std::string& out, std::string_view name, std::string_view value, std::string_view type = {}) {
  char length[8];
  const auto [end, ec] = std::to_chars(length, length + sizeof length, value.size());
  out += '<';
  out += name;
  out += ':';
  out.append(length, end);
  if (!type.empty()) {
    out += ':';
    out += type;
  }
  out += '>';
  out += value;
  out += ' ';
}

std::string Field(std::string_view name, std::string_view value, std::string_view type = {}) {
  std::string piece;
  AppendField(piece, name, value, type);
  return piece;
}

// The value without blanks, at most `max` characters.
std::string_view Unblanked(std::string_view text, char* buffer, std::size_t max) {
  std::size_t n = 0;
  for (char c : text) {
    if (c != ' ' && n < max) buffer[n++] = c;
  }
  return {buffer, n};
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string AdifCallPiece(std::string_view call) { return Field("call", StripChar(call, ' ')); }

std::string AdifDatePiece(std::string_view date) {
  // Only a whole DDMMYY date of a real month and day makes an ADIF date;
  // anything else (a hand-edited log) is left out rather than guessed.
  if (date.size() != 6 || !AllDigits(date)) return "";
  const int day = (date[0] - '0') * 10 + (date[1] - '0');
  const int month = (date[2] - '0') * 10 + (date[3] - '0');
  if (day < 1 || day > 31 || month < 1 || month > 12) return "";
  const std::string_view yy = date.substr(4, 2);
  const std::string value =
      std::string(Century(yy)) + std::string(yy) + std::string(date.substr(2, 2)) + std::string(date.substr(0, 2));
  return Field("qso_date", value, "d");
}

std::string AdifTimePiece(std::string_view time) { return Field("time_on", time.substr(0, 4)); }

std::string AdifBandPiece(std::string_view band) {
  const int index = BandIndexOf(band);
  if (index == 0) return "";
  if (index == 1) return Field("band", "160m");
  return Field("band", std::string(band.substr(0, 2)) + "m");
}

std::string AdifModePiece(std::string_view mode) { return Field("mode", StripChar(mode, ' ').substr(0, 3)); }

std::string AdifReportPiece(std::string_view tag, std::string_view report) {
  return Field(tag, StripChar(report, ' ').substr(0, 3));
}

std::string AdifFileName(const Logger& logger) { return logger.ContestName + ".ADI"; }

std::string AdifText(const Logger& logger) {
  std::string out;
  out.reserve(static_cast<std::size_t>(logger.table.NextRecord) * 120 + 256);
  AddLine(out, "Export from ZELMOR ver " + std::string(FileVersionText) + " *** " + logger.contest.OwnCall + " *** " +
                   DateText(logger.console.clock()) + " <eoh>");
  char buffer[16];
  for (int k = 1; k < logger.table.NextRecord; ++k) {
    const QsoRecord& r = logger.table.slots[static_cast<std::size_t>(k)];
    AppendField(out, "call", Unblanked(r.Call.View(), buffer, sizeof buffer));
    out += AdifDatePiece(r.Date.View());
    AppendField(out, "time_on", r.Time.View());
    out += AdifBandPiece(r.Band.View());
    out += "\r\n";
    AppendField(out, "mode", Unblanked(r.Mode.View(), buffer, 3));
    AppendField(out, "rst_sent", Unblanked(r.RstSent.View(), buffer, 3));
    AppendField(out, "rst_rcvd", Unblanked(r.RstRcvd.View(), buffer, 3));
    out += "<eor>\r\n\r\n";
  }
  return out;
}

int WriteAdif(const Logger& logger) { return WriteFileAtomic(AdifFileName(logger), AdifText(logger)); }

}  // namespace zelmor
