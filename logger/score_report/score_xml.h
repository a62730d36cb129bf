#pragma once
// The score as the public scoreboards take it: one <dynamicresults>
// document, the form N1MM+, DXLog and not1mm post and the score
// distributor describes for logger authors.
#include <string>
#include <string_view>

#include "lib/console/clock.h"
#include "logger/score_report/score_sheet.h"

namespace zelmor {

// The board's name for the program, and its version.
constexpr std::string_view kBoardSoftName = "ZELMOR";

// The whole document, stamped `at` (UTC, "YYYY-MM-DD HH:MM:SS").
std::string ScoreXml(const ScoreSheet& sheet, const DateTime& at);

// A code-page-437 text as XML character data or an attribute value: UTF-8,
// with & < > " ' escaped.
std::string XmlText(std::string_view cp437);

// "YYYY-MM-DD HH:MM:SS".
std::string BoardTimestamp(const DateTime& at);

}  // namespace zelmor
