#pragma once
// All state of one running logger, owned by one object: a test builds a
// fresh Logger on a scripted console with a fixed clock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "lib/console/console.h"
#include "lib/console/port_table.h"
#include "lib/ui/popup.h"
#include "logger/core/note_record.h"
#include "logger/core/call_database.h"
#include "logger/core/contest_file.h"
#include "logger/core/contest_rules.h"
#include "logger/core/logger_flags.h"
#include "logger/core/partial_sources.h"
#include "logger/core/print_log_data.h"
#include "logger/core/qso_table.h"

namespace zelmor {

// Screen layout of the main screen (absolute coordinates).
constexpr Rect kQsoWindow{2, 10, 60, 17};
constexpr Rect kCheckPanel{1, 19, 61, 25};
constexpr Rect kScorePanel{62, 2, 80, 23};
constexpr int kQsoRows = 8;

// Columns of the fields inside the QSO window.
namespace column {
constexpr int kNr = 4, kTime = 9, kCall = 14, kBand = 29, kRstSent = 33, kRstRcvd = 37, kProvince = 42,
              kMode = 46, kPoints = 52, kMultMark = 56;
}

struct Keyer;    // logger/keyer/keyer.h
class RigLink;   // logger/rig/rig_link.h

struct Logger {
  Logger(Console& c, PortTable p) : console(c), ports(std::move(p)) {}

  Console& console;
  PortTable ports;
  PopupStack popups;
  QsoTable table;
  WorkedProvinces worked;
  CallDatabase db;
  ContestData contest;
  LoggerFlags flags;
  Notebook notes;
  PrintLogData printLog;  // the station texts of the last PRINTLOG
  PartialSources partials;  // what the partial list matches a typed call against
  // The ZELMOR_SCP setting as the program was started with it: the SCP
  // file to read, "" for none; unset, the usual places are looked in.
  std::optional<std::string> ScpSetting;

  std::string ContestName, ParFileName, LogFileName;
  int EntryRow = 1;          // row of the entry line in the QSO window, 1..8
  int CursorPos = 1;         // cursor inside the active field, 1-based
  std::string TypeAheadText;  // call characters typed while a message is sent
  std::int32_t TotalMultipliers = 0, TotalPoints = 0;
  bool QuitConfirmed = false;  // the QUIT command was confirmed: the entry loop ends
  std::mt19937 random{std::random_device{}()};  // the screen saver's colours and columns
  // Taken by the keyer's ticks, and by the main thread around every change
  // of what they read: the entry record, CurrentRecord and CurrentMode, the
  // keyer switches, TypeAheadText, OperatingTicks.
  std::mutex tickMutex;
  // The radio followed through CAT, when ZELMOR_RIG names one. Before the
  // keyer: the keyer's ticks switch its PTT, so they stop first.
  std::shared_ptr<RigLink> rig;
  // The CW keyer, when the program has one. Shared rather than unique only so
  // that code which never includes the keyer can still destroy a Logger. Last
  // member: it goes first, and its ticks stop before anything they read.
  std::shared_ptr<Keyer> keyer;

  Screen& screen() { return console.screen(); }
  // Held around a main-thread change of what the ticks read.
  std::lock_guard<std::mutex> TickGuard() { return std::lock_guard<std::mutex>(tickMutex); }
  QsoRecord& Current() { return table.Slot(table.CurrentRecord); }
  bool OnNewRecord() const { return table.CurrentRecord == table.NextRecord; }
};

}  // namespace zelmor
