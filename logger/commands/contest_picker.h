#pragma once
// The contests that already exist in the current directory, shown above the
// name prompt of a start without a contest name.
#include <cstdint>
#include <string_view>

#include "lib/console/console.h"
#include "lib/ui/popup.h"

namespace zelmor {

// Opens a popup titled " ARCHIVED CONTEST FILES " from column x1 to x2,
// starting at row y1 (absolute), and lists the base names of the files
// matching `mask` five to a row, in name order, with the free space of the
// current directory's file system on its last row. Long lists are shown a
// page of 60 names at a time, a key between pages. The popup stays open for
// the caller to close; the result is the first screen row below it.
// `y2` is accepted for the callers' symmetry and not used: the list sizes
// the popup.
int ShowArchivedContests(Console& console, PopupStack& popups, int x1, int y1, int x2, int y2,
                         std::string_view mask, std::uint8_t titleAttr, std::uint8_t frameAttr);

}  // namespace zelmor
