#include "logger/screens/write_failure.h"

#include <cstring>
#include <string>

#include "lib/ui/error_box.h"

namespace zelmor {

void ShowFileNotWritten(Logger& logger, std::string_view name, int err) {
  Screen& screen = logger.screen();
  const WindowState entry = screen.SaveState();
  ErrorBox(logger.console, logger.popups, std::string(name) + " not written: " + std::strerror(err) + " ");
  screen.RestoreState(entry);
}

}  // namespace zelmor
