/*
 * Draws the merger's framed box and writes its messages into it. DrawPackDbScreen frames the box
 * and then narrows the window to the box's inside, so every later WriteAtWindow position counts
 * from that inside. LeaveBox widens the window back to the whole screen. ShowSummary and
 * ClearMessageLine reuse the rows below the title. PercentText formats the share that the progress
 * lines write on the message row.
 */
#include "packdb/packdb_screen.h"

#include <string>

#include "lib/ui/cells.h"
#include "lib/ui/number_text.h"

namespace zelmor::packdb {
namespace {

constexpr int kBlue = 1, kWhite = 15, kBoxColour = 11, kGreen = 2;
constexpr std::uint8_t kThinLine = 196;
// 49 columns is the inside of the box drawn from column 15 to 65, which is window columns 16 to
// 64, so a rule fills one whole inner row.
constexpr int kBoxWidth = 49;

constexpr std::string_view kTitle = "ZELMOR - C O N T E S T  (WW)";
constexpr std::string_view kVersionLine = "DataBase Compressor ver 1.0";

void RuleLine(Screen& screen, int row) {
  WriteAtWindow(screen, 1, row, std::string(kBoxWidth, static_cast<char>(kThinLine)));
}

}  // namespace

void WriteAtWindow(Screen& screen, int x, int y, std::string_view text) {
  screen.GotoXY(x, y);
  screen.Write(text);
}

void DrawPackDbScreen(Screen& screen) {
  screen.ClrScr();
  screen.SetTextBackground(kGreen);
  screen.SetTextColor(kWhite);
  DrawDoubleBox(screen, 15, 2, 65, 11, kBoxColour);
  // The window is set only after the frame is drawn, so the frame stays outside it and the second
  // ClrScr blanks just the inside in the green background.
  screen.SetWindow(16, 3, 64, 10);
  screen.ClrScr();
  screen.SetTextColor(kBlue);
  WriteAtWindow(screen, 11, 1, kTitle);
  WriteAtWindow(screen, 11, 2, kVersionLine);
  screen.SetTextColor(kWhite);
  RuleLine(screen, 3);
  WriteAtWindow(screen, 6, 4, "SYNTAX:  PACKDB [file1] [file2] [file3] ");
  WriteAtWindow(screen, 16, 5, "file1,file2  -  input files ");
  WriteAtWindow(screen, 16, 6, "plik3        -  result file");
  RuleLine(screen, 7);
}

void ClearMessageLine(Screen& screen, int row) { WriteAtWindow(screen, 5, row, std::string(40, ' ')); }

std::string PercentText(std::size_t done, std::size_t total) {
  // A zero total gives 0 instead of dividing by zero. For example, done 3 of total 8 gives 37.5,
  // which is shown as "37.50 %".
  const double share = total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total) * 100.0;
  return NumberText(share, 5, 2) + " %";
}

void ShowSummary(Screen& screen, const RunNames& names, const Summary& summary) {
  // Rows 4 to 6 held the syntax help and row 8 the messages and progress; row 7, the rule, is
  // kept.
  for (int row : {4, 5, 6, 8}) ClearMessageLine(screen, row);
  const auto& c = summary.counts;
  WriteAtWindow(screen, 9, 4,
                "File   " + names.first + " = " + std::to_string(summary.firstRead) + " writ.=> " +
                    std::to_string(c.fromFirst));
  WriteAtWindow(screen, 9, 5,
                "File   " + names.second + " = " + std::to_string(summary.secondRead) + " writ.=> " +
                    std::to_string(c.fromSecond));
  // Removed is firstRead + secondRead - counts.total. For example, 120 + 80 read with 170 written
  // gives 30.
  WriteAtWindow(screen, 13, 6, "Records compressed = " + std::to_string(summary.Removed()));
  WriteAtWindow(screen, 12, 8, "Result   " + names.result + " = " + std::to_string(c.total) + " writen.");
}

void LeaveBox(Screen& screen) {
  // The cursor goes to row 13, below the box's bottom frame on row 11, so later output does not
  // overwrite the box.
  screen.SetWindow(1, 1, kScreenCols, kScreenRows);
  screen.GotoXY(1, 13);
}

}  // namespace zelmor::packdb
