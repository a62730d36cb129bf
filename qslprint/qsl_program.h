#pragma once
// The label printer's whole state, owned by one object per run, so a test
// builds a fresh program on a scripted console with its own printers.
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lib/console/console.h"
#include "lib/console/printer.h"
#include "lib/ui/popup.h"
#include "logger/core/qso_record.h"

namespace zelmor::qsl {

inline constexpr const char* kQslVersion = "1.0";

constexpr int kDevicePrinter = 0, kDeviceFile = 1;
constexpr int kFontStandard = 0, kFontCondensed = 1;
constexpr int kUserDefinedSize = 5;
constexpr int kListRows = 9;

// Printer control strings: ESC @ (reset), then SI (condensed) or DC2 (not).
inline const std::string kCondensedControl = "\x1B\x40\x0F";
inline const std::string kStandardControl = "\x1B\x40\x12";

struct LabelSettings {
  int size = 0;   // 0..5, 5 = user defined
  int rows = 8;   // 5..20, rows of the user-defined label
  int font = kFontStandard;
  int device = kDeviceFile;
  int port = 0;   // 0 = LPT1, 1 = LPT2: also the printer number
  int printerCount = 0;
  std::string control = kCondensedControl;
};

std::string PrinterDeviceName(int port);  // "LPT1", "LPT2"

struct OperatorData {
  std::string call;  // at most 16
  std::string tx;    // at most 16
  std::string ant;   // at most 16
  std::string name;  // at most 8
};

// Names of the files of one extension, without it, in name order.
struct FileNames {
  std::vector<std::string> names;
  bool more = false;  // the directory holds more than were kept
};

// Why the run ended: the lines left on the terminal after the screen is
// gone, or a failed file operation for the run-time error report.
struct QslStop {
  std::vector<std::string> lines;
  std::string file, operation;
  int error = 0;
};

struct QslProgram {
  explicit QslProgram(Console& c) : console(c) {}

  Console& console;
  PopupStack popups;
  LabelSettings settings;
  OperatorData op;
  // The destinations of LPT1 and LPT2 (nullptr: none).
  std::array<std::unique_ptr<Printer>, 2> printers;

  FileNames logNames, operatorNames;
  int lastLogChoice = 0, lastOperatorChoice = 0;
  std::string logFileName, labelFileName, operatorFileName;

  QsoRecords log;  // QSO k is log[k - 1]
  int current = 0;             // 1..count, 0 for an empty log
  int listRow = 1;             // 1..9
  std::string searchText;

  std::mt19937 random{std::random_device{}()};

  int Count() const { return static_cast<int>(log.size()); }
  QsoRecord& Selected() { return log[static_cast<std::size_t>(current - 1)]; }
};

// Ends the run from anywhere below the main loop.
[[noreturn]] void Stop(std::vector<std::string> lines);
// The orderly stop with a message and the version line.
[[noreturn]] void FatalExit(const std::string& message);
// A failed file operation: the run-time error report once the screen is gone.
[[noreturn]] void FileFailure(const std::string& file, const std::string& operation, int error);

}  // namespace zelmor::qsl
