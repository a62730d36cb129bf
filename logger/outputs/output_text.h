#pragma once
// Small text formatters the output files share.
#include <string>
#include <string_view>

namespace zelmor {

// The text (cut to 14 characters) padded with blanks to exactly 14.
std::string PadRight14(std::string_view text);
// A stored date DDMMYY as DD-MM-YY.
std::string DateDashed(std::string_view date);
// A stored date DDMMYY as MM/DD/YY, month first.
std::string DateSlashed(std::string_view date);
// The century of a stored two-digit year: "19" above 90, otherwise "20".
// One rule for every output, so a QSO of 1999 never becomes one of 2099.
std::string_view Century(std::string_view yy);
// The whole of a CR LF line.
inline void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

}  // namespace zelmor
