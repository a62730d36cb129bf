#pragma once
// The printed contest log <name>.FIL: a summary sheet with the signed
// declaration, the multiplier check list with the totals, and the QSO
// pages, separated by form feeds so the file goes to a printer unchanged.
#include <array>
#include <string>

#include "logger/core/logger_model.h"

namespace zelmor {

// The ten lines of the ZELMOR banner of the summary sheet.
extern const std::array<std::string_view, 10> kZelmorBanner;

// Marks in logger.printLog.BandUsed every band of the logged QSOs and of
// the entry line.
void ComputeBandUsed(LoggerModel& logger);
// Pages in all: the summary, the check list and the QSO pages.
int PrintedLogPages(int nextRecord, int linesPerPage);
// The whole file, after ComputeBandUsed; dated from the program's clock.
std::string PrintedLogText(const LoggerModel& logger);
// Computes the used bands and replaces <name>.FIL atomically; 0 or the errno.
int WritePrintedLog(LoggerModel& logger);
std::string PrintedLogFileName(const LoggerModel& logger);

}  // namespace zelmor
