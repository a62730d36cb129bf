#pragma once
// Turns the ZELMOR_KEYER setting into the external keyer the keyer binds at
// start-up. The back-ends are opened through `KeyerOpeners`, so the radio's
// keyer can live with the rest of the rig control and tests can record.
#include <functional>
#include <string>

#include "lib/console/keying.h"
#include "logger/keyer/back_end.h"

namespace zelmor {

struct KeyerOpeners {
  std::function<OpenedKeyer(const std::string& device)> winKeyer;
  std::function<OpenedKeyer(const std::string& host, int port)> cwdaemon;
  std::function<OpenedKeyer()> rig;  // empty: no radio is set (ZELMOR_RIG)
};

// Unset or empty: no external keyer (the lines). Every back-end opened is
// traced to `trace`, which must outlive the keyer.
ExternalKeyer ChooseExternalKeyer(const char* setting, KeyingTrace& trace, KeyerOpeners openers);

}  // namespace zelmor
