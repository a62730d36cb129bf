#pragma once
// A fresh label printer on a scripted console in a directory of its own,
// with recording printers and small logs written record by record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/printer.h"
#include "lib/console/scripted_console.h"
#include "logger/core/qso_record.h"
#include "qslprint/qsl_program.h"
#include "qslprint/qsl_run.h"
#include "tests/support/qso_builder.h"
#include "tests/support/work_dir.h"

namespace zelmor::qsl::testing {

class RecordingPrinter final : public Printer {
 public:
  explicit RecordingPrinter(std::uint8_t status = kPrinterReady) : status(status) {}
  std::uint8_t Status() override {
    ++asked;
    return status;
  }
  int Print(std::string_view job) override {
    jobs.emplace_back(job);
    return 0;
  }
  std::string Describe() const override { return "recording"; }
  std::string NotReadyReason() const override { return status == kPrinterReady ? "" : "out of paper"; }
  std::vector<std::string> jobs;
  int asked = 0;
  std::uint8_t status;  // what the next Status() reports
};

// A QSO as the logger stores it; the filler bytes after each text show that
// only the length byte counts.
inline QsoRecord Qso(int nr, const std::string& call, const std::string& date = "030697",
                     const std::string& time = "1512", const std::string& band = "20 ",
                     const std::string& mode = "CW ") {
  QsoRecord q;
  std::memset(static_cast<void*>(&q), 'x', sizeof q);
  auto set = [](auto& field, const std::string& text) { field = text; };
  set(q.Nr, std::string(4 - std::min<std::size_t>(4, std::to_string(nr).size()), ' ') + std::to_string(nr));
  return zelmor::testing::MakeQso({.Date = date,
                           .Time = time,
                           .Band = band,
                           .Mode = mode,
                           .Call = call,
                           .RstSent = mode == "CW " ? "599" : "59 ",
                           .RstRcvd = mode == "CW " ? "579" : "57 ",
                           .Province = "K",
                           .MultMark = "K"},
                          q);
}

inline std::string LogBytes(const std::vector<QsoRecord>& qsos) {
  std::string bytes;
  for (const auto& q : qsos) bytes.append(reinterpret_cast<const char*>(&q), sizeof q);
  return bytes;
}

// n QSOs with calls from `call` (by default ones no search for digits finds).
inline std::vector<QsoRecord> Qsos(int n, const std::function<std::string(int)>& call = {}) {
  std::vector<QsoRecord> out;
  for (int k = 1; k <= n; ++k) {
    std::string c = call ? call(k) : std::string("SP") + static_cast<char>('A' + k % 26) + "XYZ";
    out.push_back(Qso(k, c));
  }
  return out;
}

inline const std::string kOpsFile = "DL1AA\r\nTS50\r\nGP\r\nOPS\r\n";

class QslTest : public zelmor::testing::InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    auto printer = std::make_unique<RecordingPrinter>();
    lpt1 = printer.get();
    p.printers[0] = std::move(printer);
  }

  // One operator file and one log, picked with Enter, Enter.
  void StartWith(const std::vector<QsoRecord>& qsos) {
    Put("OPS.USR", kOpsFile);
    Put("TEST.LOG", LogBytes(qsos));
    console.Press(keys::kEnter, keys::kEnter);
  }

  // Runs the queued keys; the run must still be waiting for the next one.
  void RunScript() { EXPECT_THROW(RunQsl(p), ScriptEnded); }
  // Goes on in the main loop with the keys queued since.
  void More() {
    EXPECT_THROW(
        {
          for (;;) MainLoopTurn(p);
        },
        ScriptEnded);
  }

  // A row of the QSO list (1..9), as on screen.
  std::string ListRow(int row) const { return console.screen().TextAt(2, row + 1, 77); }
  std::string Nr(int row) const { return console.screen().TextAt(5, row + 1, 5); }
  // The list row the hardware cursor is on (0 when it is elsewhere).
  int CursorListRow() const {
    const Screen& s = console.screen();
    return s.CursorCol() == 28 ? s.CursorRow() - 1 : 0;
  }

  FixedClock clock;
  ScriptedConsole console{clock};
  QslProgram p{console};
  RecordingPrinter* lpt1 = nullptr;
};

}  // namespace zelmor::qsl::testing
