#pragma once
// The RES listing <name>.RES: one 46-character line per QSO (date month
// first, time, running number, band, mode, call, received report), no
// header and no trailer.
#include <string>

#include "logger/core/logger.h"

namespace zelmor {

std::string ResText(const Logger& logger);
// Replaces <name>.RES atomically; 0 or the errno.
int WriteRes(const Logger& logger);
std::string ResFileName(const Logger& logger);

}  // namespace zelmor
