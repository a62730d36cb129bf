#pragma once
// Logging the entry record, as far as the model goes: what changes in the
// table, the worked-province registry and the totals. Nothing is drawn and
// nothing written to disk; the entry loop shows each step and stores the
// record between judging it and moving on.
#include <string>

#include "logger/core/logger_model.h"

namespace zelmor {

// Before the entry record is logged. A new QSO gets the time, the date and
// the entry band. Every QSO is judged by the QSOs before it (the entry
// line's last check may be stale: Up may have left a duplicate new entry
// for this older QSO, or its band may have moved since): CurrentIsDupe and
// the points follow. The call database learns the call when it is in use.
void JudgeEntry(LoggerModel& model);

// A new QSO into the registry, the points and QSO count of its band and
// the QSO count of its mode.
// Returns the multiplier mark to show: the province when it is new on the
// band (also stored as the record's MultMark), else "".
std::string CountNewQso(LoggerModel& model);

// After the older record e was edited: judges it again, rebuilds the
// per-band totals and the worked-province registry from the whole log and
// returns the mark the entry line shows for CurrentRecord (its province
// when it is new, " " when it is not). Only the entry's own MultMark is
// refreshed; QsoPerMode is left as it is.
std::string RecountQsoTotals(LoggerModel& model, int e);

// The number of QSOs the score panel counts right after a commit: the new
// one included, or the log as it was for an edit.
int QsosAfterCommit(const LoggerModel& model, bool wasNew);

// Once the QSO is logged and answered: the entry moves to the next record
// (a new one after the last), whose slot exists before a tick looks for it,
// and the per-QSO switches start afresh.
void AdvanceEntry(LoggerModel& model);

}  // namespace zelmor
