#pragma once
// The keys every entry-line editor hands on: navigation through the log,
// band and mode, wiping the entry, the tools, quit, and the keys that work
// the CW keyer. One table holds them all, in the order they are tried.
#include "lib/console/key_codes.h"
#include "logger/core/logger.h"
#include "logger/entry/field_exit.h"

namespace zelmor {

enum class EditorKind { kCall, kReport, kProvince };

// What a key of the table did.
struct KeyResult {
  enum class Then {
    kNotInTable,  // not a key of this editor: the editor treats it itself
    kEditOn,      // done, and editing goes on
    kLeaveField,  // done, and the field ends: the editor returns `exit`
  };
  Then then = Then::kNotInTable;
  FieldExit exit = kExitNone;

  static KeyResult NotInTable() { return {}; }
  static KeyResult EditOn() { return {Then::kEditOn, kExitNone}; }
  static KeyResult Leave(FieldExit code) { return {Then::kLeaveField, code}; }
  bool InTable() const { return then != Then::kNotInTable; }
};

// Runs the first entry of the table that is the key's, for this editor and
// for a logger with or without a keyer.
KeyResult RunEntryKey(Logger& logger, EditorKind kind, KeyCode key);

}  // namespace zelmor
