#pragma once
// The log-print dialog: the station details a paper entry needs (rig,
// power, antenna, operators, club) and the lines per printed page, kept in
// logger.printLog for the printed log and the Cabrillo file.
#include "logger/core/logger.h"

namespace zelmor {

// Asks every text again; the power is asked until it is a number from 1
// up, the page length until it is a number from 30 to 70. There is no way
// to cancel: the submission needs the answers.
void PrintLogDialog(Logger& logger);

}  // namespace zelmor
