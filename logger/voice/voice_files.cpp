#include "logger/voice/voice_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "lib/console/files.h"

namespace zelmor {

std::string VoiceNameOfKey(KeyCode key) {
  for (int n = 1; n <= 10; ++n)
    if (key == keys::F(n)) return "F" + std::to_string(n);
  if (key == keys::F(12)) return "F12";
  if (!IsExtended(key) && key >= '0' && key <= '9') return std::string(1, static_cast<char>(key));
  return "";
}

std::optional<std::string> FindVoiceFile(std::string_view name) {
  const std::optional<std::string> folder = FindExisting(kVoiceFolder);
  if (!folder || !IsDirectory(*folder)) return std::nullopt;
  const std::optional<std::string> file = FindExisting(*folder + "/" + std::string(name) + ".WAV");
  if (!file || !FileExists(*file)) return std::nullopt;
  return file;
}

std::optional<std::string> VoiceFileForRecording(std::string_view name, std::string& why) {
  std::string folder = FindExisting(kVoiceFolder).value_or(std::string(kVoiceFolder));
  if (!IsDirectory(folder) && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    why = folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::string file = folder + "/" + std::string(name) + ".WAV";
  return FindExisting(file).value_or(file);
}

std::vector<std::string> SerialFigureNames(std::string_view serial) {
  std::vector<std::string> names;
  for (char c : serial)
    if (c >= '0' && c <= '9') names.emplace_back(1, c);
  return names;
}

const std::vector<std::string>& VoiceMessageNames() {
  static const std::vector<std::string> names = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F12",
                                                 "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9"};
  return names;
}

}  // namespace zelmor
