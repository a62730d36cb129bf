#pragma once
// Where the voice messages are: WAV files in the folder VOICE of the
// contest directory, F1.WAV .. F10.WAV and F12.WAV for the message keys and
// 0.WAV .. 9.WAV for the figures of a serial number, all found whatever
// the case of their names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/console/key_codes.h"

namespace zelmor {

inline constexpr std::string_view kVoiceFolder = "VOICE";

// "F1".."F10", "F12" for a message key, "0".."9" for a figure key, "" for
// any other key.
std::string VoiceNameOfKey(KeyCode key);
// The path of an existing voice message ("VOICE/F1.WAV" as spelt on disk).
std::optional<std::string> FindVoiceFile(std::string_view name);
// The path a new recording of `name` is written to; the folder is made
// when missing. Nothing, with the reason, when it cannot be.
std::optional<std::string> VoiceFileForRecording(std::string_view name, std::string& why);
// The names of the figure files that speak `serial` ("007" for QSO 7).
std::vector<std::string> SerialFigureNames(std::string_view serial);
// Every name a message can have, in the order the VOICE popup lists them.
const std::vector<std::string>& VoiceMessageNames();

}  // namespace zelmor
