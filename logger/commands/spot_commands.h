#pragma once
// The typed commands of the band map: BANDMAP shows and hides it, SPOT
// spots the last QSO logged to the first node logged in.
#include "logger/keyer/logger.h"

namespace zelmor {

void ToggleBandMap(Logger& logger);
// "DX <kHz> <call>" at the radio's frequency; a notice when there is no
// radio, no node logged in or no QSO.
void SpotLastQso(Logger& logger);

}  // namespace zelmor
