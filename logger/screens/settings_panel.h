#pragma once
// The red settings panel at the top left of the main screen, and the small
// areas the typed commands answer in: the notice box that confirms a file
// written and the one-row status line at the bottom.
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/console/port_table.h"
#include "logger/keyer/logger.h"

namespace zelmor {

constexpr Rect kSettingsPanel{2, 1, 61, 8};

// Value positions inside the panel (panel-relative column, row).
struct PanelSpot {
  int col, row;
};
namespace panel {
constexpr PanelSpot kDbase{46, 4}, kTone{46, 5}, kAccel{19, 6}, kSpeed{46, 6}, kPort{19, 7}, kAbbrev{46, 7},
    kLoop{46, 8};
// Beside the database switch, where the panel has room: the other switch
// of the calls a typed call is checked against.
constexpr PanelSpot kScpLabel{51, 4}, kScp{57, 4};
}

// The version shown in the panel's title and written into the outputs.
inline constexpr std::string_view kVersionText = "4.00\xE1";

// Draws the time corner, the help corner and the whole settings panel with
// the current switches; portName at most 4, setupName at most 12 characters.
// Leaves the QSO window current, green, white.
void DrawSettingsPanel(Logger& logger, std::string_view portName, std::string_view setupName);
// The panel's row of the keying port and the CW abbreviations, drawn again
// whole (after a notice covered it). Leaves the QSO window current.
void DrawPanelPortRow(Logger& logger, std::string_view portName);
// The panel's row of the setup name and the F1 loop, drawn again whole
// (after a notice covered it). Leaves the QSO window current.
void DrawPanelSetupRow(Logger& logger);
// Rewrites one value of the panel in place, white on red, without clearing.
void WritePanelValue(Logger& logger, PanelSpot spot, std::string_view text);

// "ON " or "OFF", as the panel shows a switch.
std::string OnOffText(bool on);
// The F1 loop's pause in user ticks as whole seconds, rounded.
long LoopSeconds(std::int32_t delay);

// The name of the port whose keying register is reg ("COM2", "LPT1"), ""
// when no port of the table has it.
std::string KeyingPortNameOf(const PortTable& ports, std::uint16_t reg);

// The notice box: white on magenta from column 14 of `row`, one cell wider
// than a blank and the upper-cased text, left
// standing until something draws over it. Window, colours and cursor come
// back as they were.
void ShowNotice(Logger& logger, int row, std::string_view text);
// The same box with the text as it stands: for device names and paths,
// whose case matters.
void ShowNoticeAsWritten(Logger& logger, int row, std::string_view text);
// The status line: white on brown on row 25 from column 3 to lastCol,
// cleared, then the text; the QSO window, green, white, is current again.
void ShowStatus(Logger& logger, int lastCol, std::string_view text);

}  // namespace zelmor
