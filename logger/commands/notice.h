#pragma once
// The one-line notice box that confirms a file written.
#include <string_view>

#include "logger/core/logger.h"

namespace zelmor {

// White on magenta from column 14 of screen row `row`, one cell wider than a
// blank and the upper-cased text, left standing until something draws over
// it. The caller's window, colours and cursor come back as they were.
void ShowNotice(Logger& logger, int row, std::string_view text);

}  // namespace zelmor
