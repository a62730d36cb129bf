#include "logger/score_report/score_xml.h"

#include <cstdio>

#include "lib/console/cp437.h"
#include "logger/core/version.h"

namespace zelmor {
namespace {

// <name attributes>text</name> on a line of its own, indented two blanks
// per level.
std::string Element(int level, std::string_view name, std::string_view attributes, std::string_view text) {
  std::string line(static_cast<std::size_t>(level) * 2, ' ');
  line += "<" + std::string(name) + std::string(attributes) + ">" + std::string(text) + "</" + std::string(name) + ">\n";
  return line;
}

std::string Attribute(std::string_view name, std::string_view cp437) {
  return " " + std::string(name) + "=\"" + XmlText(cp437) + "\"";
}

std::string Breakdown(const ScoreLine& line) {
  const std::string where = Attribute("band", line.band) + Attribute("mode", "ALL");
  return Element(2, "qso", where, std::to_string(line.qsos)) +
         Element(2, "mult", where + Attribute("type", "province"), std::to_string(line.multipliers)) +
         Element(2, "point", where, std::to_string(line.points));
}

}  // namespace

std::string XmlText(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Every other byte, control characters included, is a printable
      // character of the code page, so the document stays well formed.
      default: AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

std::string BoardTimestamp(const DateTime& at) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute,
                at.second);
  return text;
}

std::string ScoreXml(const ScoreSheet& sheet, const DateTime& at) {
  const ScoreCategory& k = sheet.category;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dynamicresults>\n";
  xml += Element(1, "contest", "", XmlText(sheet.contest));
  xml += Element(1, "call", "", XmlText(sheet.call));
  xml += Element(1, "ops", "", XmlText(sheet.ops));
  xml += Element(1, "class",
                 Attribute("power", k.power) + Attribute("assisted", k.assisted) +
                     Attribute("transmitter", k.transmitter) + Attribute("ops", k.ops) + Attribute("bands", k.bands) +
                     Attribute("mode", k.mode),
                 "");
  xml += Element(1, "club", "", XmlText(sheet.club));
  xml += Element(1, "soft", "", XmlText(kBoardSoftName));
  xml += Element(1, "version", "", XmlText(VersionText));
  // The contest file holds no zone, grid or section to give here.
  xml += Element(1, "qth", "", "");
  xml += "  <breakdown>\n" + Breakdown(sheet.total);
  for (const ScoreLine& band : sheet.bands) xml += Breakdown(band);
  xml += "  </breakdown>\n";
  xml += Element(1, "score", "", std::to_string(sheet.score));
  xml += Element(1, "timestamp", "", BoardTimestamp(at));
  return xml + "</dynamicresults>\n";
}

}  // namespace zelmor
