#pragma once
// The merger's one screen: a framed box with the title, the syntax help and
// a message row, drawn into the console's screen memory. Positions are in
// the box's window unless a name says otherwise.
#include <cstddef>
#include <string_view>

#include "lib/console/screen.h"
#include "packdb/dedupe.h"
#include "packdb/file_names.h"

namespace zelmor::packdb {

constexpr int kMessageRow = 8;
constexpr int kMessageColumn = 8;
constexpr int kCleanProgressColumn = 32;
constexpr int kMergeFirstProgressColumn = 32;
constexpr int kMergeSecondProgressColumn = 24;

// Clears the screen and draws the box with its fixed text; the window is
// the box's inside afterwards.
void DrawPackDbScreen(Screen& screen);
// 40 blanks from column 5 of the row.
void ClearMessageLine(Screen& screen, int row);
// Text at a window position in the current colour.
void WriteAtWindow(Screen& screen, int x, int y, std::string_view text);
// The share done as a percentage with two decimals in a field of 5, then " %".
std::string PercentText(std::size_t done, std::size_t total);

// What the run did, in entries (comment lines are not counted): read from
// each input, written from each to the result, and the repeats removed,
// within an input or of the first input's entries in the second.
struct Summary {
  std::size_t firstRead = 0, secondRead = 0;
  MergeCounts counts;
  std::size_t Removed() const { return firstRead + secondRead - counts.total; }
};
void ShowSummary(Screen& screen, const RunNames& names, const Summary& summary);

// The window back to the whole screen and the cursor to (1,13), below the box.
void LeaveBox(Screen& screen);

}  // namespace zelmor::packdb
