#pragma once
// The RES listing <name>.RES: one 46-character line per QSO (date month
// first, time, running number, band, mode, call, received report), no
// header and no trailer.
#include <string>

#include "logger/core/logger_model.h"

namespace zelmor {

std::string ResText(const LoggerModel& logger);
// Replaces <name>.RES atomically; 0 or the errno.
int WriteRes(const LoggerModel& logger);
std::string ResFileName(const LoggerModel& logger);

}  // namespace zelmor
