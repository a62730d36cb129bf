#pragma once
// What a label says: the layouts of the six sizes, the control string of
// each size and font, and the texts of the size menu and SELECTED box.
#include <string>
#include <string_view>
#include <vector>

#include "logger/core/qso_record.h"
#include "qslprint/qsl_program.h"

namespace zelmor::qsl {

// DDMMYY becomes DD-MM-YY; a shorter date is cut in pairs the same way.
std::string Date8(std::string_view date);
// "1G3" is 1296 MHz; other bands as stored.
std::string Band4(std::string_view band);

// The control string sent before each label.
std::string ControlString(const LabelSettings& settings);
// The label's lines for the printer or the label file, blank lines
// included: exactly as many as the label takes line feeds.
std::vector<std::string> LabelLines(const QsoRecord& qso, const OperatorData& op, const LabelSettings& settings);
// A whole label as the label file keeps it: the control string on its own
// line, then the label, every line ended by CR LF.
std::string LabelFileEntry(const QsoRecord& qso, const OperatorData& op, const LabelSettings& settings);
// A whole printer job: the control string, then the label.
std::string PrinterJob(const QsoRecord& qso, const OperatorData& op, const LabelSettings& settings);

// The preview's text lines (indented, blank lines inside as ""), the blank
// lines before them and the line feeds after them.
std::vector<std::string> PreviewBody(const QsoRecord& qso, const OperatorData& op, const LabelSettings& settings,
                                     int& leadingBlankLines, int& trailingFeeds);

// The item of the LABEL SIZE box, and the size line of the SELECTED box.
std::string_view SizeItemText(int size);
std::string SizeLine(const LabelSettings& settings);

}  // namespace zelmor::qsl
