#pragma once
// What the logger knows about the contest, apart from how it is shown: the
// QSO table and its totals, the worked provinces, the call database, the
// contest file's data, the notebook and the switches. No console: a test
// builds one on a fixed clock and checks it without a screen.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "lib/console/clock.h"
#include "logger/core/call_database.h"
#include "logger/core/contest_file.h"
#include "logger/core/contest_rules.h"
#include "logger/core/logger_flags.h"
#include "logger/core/note_record.h"
#include "logger/core/partial_indexer.h"
#include "logger/core/partial_sources.h"
#include "logger/core/print_log_data.h"
#include "logger/core/qso_table.h"
#include "logger/core/station_log.h"

namespace zelmor {

struct LoggerModel {
  explicit LoggerModel(Clock& c) : clock(c) {}

  Clock& clock;  // QSO times, the log's date and the outputs' dates
  QsoTable table;
  WorkedProvinces worked;
  CallDatabase db;
  ContestData contest;
  LoggerFlags flags;
  Notebook notes;
  PrintLogData printLog;  // the station texts of the last PRINTLOG
  PartialSources partials;  // what the partial list matches a typed call against
  PartialIndexer partialIndexer;  // builds the indexes of `partials` after start-up
  // The ZELMOR_SCP setting as the program was started with it: the SCP
  // file to read, "" for none; unset, the usual places are looked in.
  std::optional<std::string> ScpSetting;
  // The SCP file the partial list's worker reads ("" for none): the one the
  // setting or the usual places give, unless it will not be read.
  std::string ScpFile;
  // The station's shared log, when there is one: the other positions' QSOs
  // as merged so far (this position's own live in the table).
  StationLog station;

  std::string ContestName, ParFileName, LogFileName;
  std::string TypeAheadText;  // call characters typed while a message is sent
  std::int32_t TotalMultipliers = 0, TotalPoints = 0;
  // Taken by the keyer's ticks, and by the main thread around every change
  // of what they read: the entry record, CurrentRecord and CurrentMode, the
  // keyer switches, TypeAheadText, OperatingTicks.
  std::mutex tickMutex;

  // Held around a main-thread change of what the ticks read.
  std::lock_guard<std::mutex> TickGuard() { return std::lock_guard<std::mutex>(tickMutex); }
  QsoRecord& Current() { return table.Slot(table.CurrentRecord); }
  bool OnNewRecord() const { return table.CurrentRecord == table.NextRecord; }
};

}  // namespace zelmor
