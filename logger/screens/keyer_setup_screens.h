#pragma once
// The setup files from the operator's side: the start setup DEFAULT.SET read
// at start-up and written with Ctrl-D, operator setups written with Ctrl-S
// and picked with Ctrl-L.
#include <functional>
#include <string>
#include <string_view>

#include "logger/core/logger.h"

namespace zelmor {

// The notice box and the settings panel belong to the command processor;
// the setup screens show through them.
using ShowNoticeFn = std::function<void(int row, std::string_view text)>;
using DrawSettingsPanelFn = std::function<void(std::string_view portName, std::string_view setupName)>;

inline constexpr std::string_view kStartSetupName = "DEFAULT.SET";

// A name the operator may give a setup: not empty, and none of
// blank ( ) * + , . / : ; < = > ? [ \ ]
bool ValidSetupName(std::string_view name);

// Start-up, before the keyer is installed: reads DEFAULT.SET when it exists.
// Returns the one-line notice for a short or bad file (or ""), to be shown.
std::string LoadStartSetup(Logger& logger);
// Ctrl-D: writes DEFAULT.SET and confirms it on row 19; the cursor stays.
// A file that cannot be written is named with the reason in an error box,
// and the logger goes on with its settings as they are.
void SaveStartSetup(Logger& logger, const ShowNoticeFn& showNotice);
// Ctrl-S: asks for the operator's name and writes <name>.SET; an invalid
// name saves nothing, silently; a failed write shows an error box.
void SaveOperatorSetup(Logger& logger);
// Ctrl-L: picks one of the first 20 *.SET files and reads it; the settings
// panel then names it. Returns the notice for a short or bad file (or "").
std::string LoadOperatorSetup(Logger& logger, const DrawSettingsPanelFn& drawSettingsPanel);

}  // namespace zelmor
