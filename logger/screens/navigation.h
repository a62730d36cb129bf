#pragma once
// Moving the entry line through the log, and the band, mode and wipe
// operations on the entry.
#include "logger/core/logger.h"

namespace zelmor {

void RecordUp(Logger& logger);
void RecordDown(Logger& logger);
void PageUp(Logger& logger);
void PageDown(Logger& logger);
void ScrollToFirst(Logger& logger);
void ScrollToLast(Logger& logger);
void JumpToFirst(Logger& logger);
void JumpToLast(Logger& logger);

enum class BandStep { kUp, kDown };
void ChangeBand(Logger& logger, BandStep step);
void ChangeMode(Logger& logger, int mode);
void WipeEntry(Logger& logger);

}  // namespace zelmor
