/*
 * Builds a QSL label's text from a QSO record and the operator's data. FieldsOf formats the
 * record's fields once. Small builders make each line, and the layout functions combine those
 * lines for each label size. LabelLines pads or cuts a layout to the size's line-feed count for
 * the printer or the label file. PreviewBody returns the same text indented, with its blank lines
 * before and line feeds after, for the on-screen preview.
 */
#include "qslprint/label_layout.h"

#include <array>

namespace zelmor::qsl {
namespace {

struct Fields {
  std::string call, utc, rsts, mode, date8, band4;
  // Held by reference, so a Fields must not outlive the OperatorData it was made from.
  const OperatorData& op;
};

Fields FieldsOf(const QsoRecord& qso, const OperatorData& op) {
  return {qso.Call.Str(), qso.Time.Str(), qso.RstSent.Str(), qso.Mode.Str(),
          Date8(qso.Date.View()), Band4(qso.Band.View()), op};
}

std::string ToRadio(const Fields& f) { return "To radio :      " + f.call; }
std::string Confirming(const Fields& f) { return "Confirming 2-way " + f.mode + " contact"; }
std::string DateLine(const Fields& f) {
  // For example, date "150324", time "1200", band "1G3" and RST "599" give "15-03-24 at 1200Z on
  // 1296m  RST 599".
  return f.date8 + " at " + f.utc + "Z on " + f.band4 + "m  RST " + f.rsts;
}
std::string Rig(const Fields& f) { return "RIG :  " + f.op.tx; }
std::string Ant(const Fields& f) { return "ANT :  " + f.op.ant; }
std::string RigAnt(const Fields& f) { return "RIG: " + f.op.tx + " ANT: " + f.op.ant; }
std::string Greeting(const Fields& f) { return "Vy 73 & GL de " + f.op.name + " - " + f.op.call; }

std::vector<std::string> SixLine(const Fields& f) {
  return {ToRadio(f), Confirming(f), DateLine(f), Rig(f), Ant(f), Greeting(f)};
}
std::vector<std::string> FiveLine(const Fields& f) {
  return {ToRadio(f), Confirming(f), DateLine(f), RigAnt(f), Greeting(f)};
}
// Without its first line, which the previews set apart.
std::vector<std::string> TenLineBody(const Fields& f) {
  return {"Confirming 2-way contact", "DATE  : " + f.date8,  "TIME  : " + f.utc + "Z",
          "BAND  : " + f.band4 + "m", "RS(T) : " + f.rsts, "MODE  : " + f.mode,
          Rig(f),                     Ant(f),               Greeting(f)};
}
std::vector<std::string> TenLine(const Fields& f) {
  std::vector<std::string> lines{ToRadio(f)};
  for (auto& l : TenLineBody(f)) lines.push_back(std::move(l));
  return lines;
}

// The user-defined layout's text lines (blank lines inside included),
// without the indent and without the trailing blank lines.
std::vector<std::string> UserDefinedText(const Fields& f, int rows) {
  // Up to 10 rows take the five-line text. Rows 11 to 15 take seven lines, with a blank after the
  // first. More rows take eleven lines: the first, a blank, then the nine body lines.
  if (rows <= 10) return FiveLine(f);
  if (rows <= 15) return {ToRadio(f), "", Confirming(f), DateLine(f), Rig(f), Ant(f), Greeting(f)};
  std::vector<std::string> lines{ToRadio(f), ""};
  for (auto& l : TenLineBody(f)) lines.push_back(std::move(l));
  return lines;
}

// Line feeds per fixed size, indexed by size 0 to 4. The layouts have 6, 6, 5, 6 and 10 lines, so
// LabelLines pads each with empty lines up to 8, 11, 8, 11 and 15.
constexpr std::array<int, 5> kLineFeeds = {8, 11, 8, 11, 15};

std::vector<std::string> Indented(std::vector<std::string> lines) {
  for (auto& l : lines)
    if (!l.empty()) l = "   " + l;
  return lines;
}

}  // namespace

std::string Date8(std::string_view date) {
  std::string out;
  // The date is cut into pairs, and an odd length leaves a single last character: "12345" becomes
  // "12-34-5".
  for (std::size_t i = 0; i < date.size(); i += 2) {
    if (i > 0) out += '-';
    out += date.substr(i, 2);
  }
  return out;
}

std::string Band4(std::string_view band) { return band == "1G3" ? "1296" : std::string(band); }

std::string ControlString(const LabelSettings& s) {
  // Sizes 0 and 1 always use the condensed control; the other sizes use it only with the condensed
  // font.
  return (s.size <= 1 || s.font == kFontCondensed) ? kCondensedControl : kStandardControl;
}

std::vector<std::string> LabelLines(const QsoRecord& qso, const OperatorData& op, const LabelSettings& s) {
  const Fields f = FieldsOf(qso, op);
  std::vector<std::string> lines;
  int feeds = s.rows;
  switch (s.size) {
    case 0:
    case 1:
    case 3: lines = SixLine(f); break;
    case 2: lines = FiveLine(f); break;
    case 4: lines = TenLine(f); break;
    default: lines = Indented(UserDefinedText(f, s.rows)); break;
  }
  // A user-defined size keeps s.rows as its feed count. With the 5 to 20 rows the menu offers, its
  // 5, 7 or 11 text lines always fit.
  if (s.size < kUserDefinedSize) feeds = kLineFeeds[static_cast<std::size_t>(s.size)];
  // resize adds empty strings up to the feed count and cuts any lines beyond it.
  lines.resize(static_cast<std::size_t>(feeds));
  return lines;
}

std::string LabelFileEntry(const QsoRecord& qso, const OperatorData& op, const LabelSettings& s) {
  // In the file, the control string ends with its own CR LF. The printer job below sends it
  // directly before the first label line.
  std::string out = s.control + "\r\n";
  for (const auto& line : LabelLines(qso, op, s)) out += line + "\r\n";
  return out;
}

std::string PrinterJob(const QsoRecord& qso, const OperatorData& op, const LabelSettings& s) {
  std::string out = s.control;
  for (const auto& line : LabelLines(qso, op, s)) out += line + "\r\n";
  return out;
}

std::string_view SizeItemText(int size) {
  static constexpr std::array<std::string_view, 6> kItems = {
      "A.    1 \"   x 3.5 \"", "B.    1.5 \" x 3.5 \"", "C.    1 \"   x 4 \"",
      "D.    1.5 \" x 4 \"",   "E.    2 \"   x 4 \"",   "F.       ???"};
  // The index is the size itself, 0 to 5, matching the menu letters A to F.
  return kItems[static_cast<std::size_t>(size)];
}

std::string SizeLine(const LabelSettings& s) {
  static constexpr std::array<std::string_view, 5> kLines = {
      "LABEL : 1 \" x 3.5 \"", "LABEL : 1.5\" x 3.5\"", "LABEL : 1 \" x 4 \"", "LABEL : 1.5 \" x 4 \"",
      "LABEL : 2 \" x 4 \""};
  if (s.size < kUserDefinedSize) return std::string(kLines[static_cast<std::size_t>(s.size)]);
  // For example, 12 rows give "LABEL : 12 ROW`s".
  return "LABEL : " + std::to_string(s.rows) + " ROW`s";
}

std::vector<std::string> PreviewBody(const QsoRecord& qso, const OperatorData& op, const LabelSettings& s,
                                     int& leadingBlankLines, int& trailingFeeds) {
  const Fields f = FieldsOf(qso, op);
  trailingFeeds = 0;
  switch (s.size) {
    case 0: leadingBlankLines = 1; return Indented(SixLine(f));
    case 1:
    case 3: {
      leadingBlankLines = 2;
      trailingFeeds = 2;
      auto six = SixLine(f);
      // Sizes 1 and 3 preview the six lines with a blank line after the first.
      std::vector<std::string> lines{six[0], ""};
      lines.insert(lines.end(), six.begin() + 1, six.end());
      return Indented(lines);
    }
    case 2: leadingBlankLines = 1; trailingFeeds = 1; return Indented(FiveLine(f));
    case 4: {
      leadingBlankLines = 3;
      trailingFeeds = 2;
      std::vector<std::string> lines{ToRadio(f), ""};
      for (auto& l : TenLineBody(f)) lines.push_back(std::move(l));
      return Indented(lines);
    }
    default: {
      const int r = s.rows;
      // Centres the 5, 7 or 11 text lines in the rows, halving with integer division. For example,
      // 10 rows give (10-5)/2 = 2, 15 rows give (15-7)/2 = 4, and 20 rows give (20-11)/2 = 4.
      leadingBlankLines = r <= 10 ? (r - 5) / 2 : r <= 15 ? (r - 7) / 2 : (r - 11) / 2;
      return Indented(UserDefinedText(f, r));
    }
  }
}

}  // namespace zelmor::qsl
