/*
 * Chooses where labels go and sends them there. ChooseDevice sets the device, and sets the port
 * only when more than one printer exists. PrinterReadyCheck asks the chosen printer up to
 * kReadyTries times and shows an error box for each problem. PrintLabel sends the printer job, or
 * appends the label's entry to the label file.
 */
#include "qslprint/label_output.h"

#include <cerrno>

#include "lib/console/files.h"
#include "lib/ui/cells.h"
#include "lib/ui/error_box.h"
#include "lib/ui/menu.h"
#include "qslprint/label_layout.h"

namespace zelmor::qsl {
namespace {

constexpr int kReadyTries = 3;
// The longest message the error box holds on its row before "Press ESC.".
constexpr std::size_t kMaxBoxMessage = 64;

// The port indexes the printers, and the entry may be null, which PrinterProblem and PrintLabel
// both check.
Printer* ChosenPrinter(QslProgram& p) { return p.printers[static_cast<std::size_t>(p.settings.port)].get(); }

}  // namespace

// Port 0 is LPT1, and any other port is LPT2.
std::string PrinterDeviceName(int port) { return port == 0 ? "LPT1" : "LPT2"; }

void DrawDeviceItems(QslProgram& p) {
  Screen& screen = p.console.screen();
  screen.SetWindow(61, 13, 78, 14);
  screen.SetTextBackground(0);
  WriteHotItem(screen, 5, 1, "A.  PRINTER", 15, 11);
  WriteHotItem(screen, 5, 2, "B.  FILE   ", 15, 11);
}

void EnsureLabelFile(QslProgram& p) {
  // An existing label file is left as it is. A missing one is created by appending nothing.
  if (FileExists(p.labelFileName)) return;
  if (int err = AppendFileDurable(p.labelFileName, "")) FileFailure(p.labelFileName, "create", err);
}

void ChooseDevice(QslProgram& p) {
  Screen& screen = p.console.screen();
  LabelSettings& s = p.settings;
  screen.SetWindow(61, 13, 78, 14);
  s.device = MenuPickKeep(p.console, 3, 1, 18, 2, s.device, 0x40, "AB");
  if (s.device == kDeviceFile) {
    EnsureLabelFile(p);
  } else if (s.printerCount > 1) {
    screen.SetTextBackground(0);
    OpenPopup(screen, p.popups, 59, 15, 76, 18, " PORT ", 11, 15);
    screen.ClrScr();
    WriteHotItem(screen, 5, 1, "A.   LPT1", 15, 11);
    WriteHotItem(screen, 5, 2, "B.   LPT2", 15, 11);
    s.port = MenuPickKeep(p.console, 3, 1, 18, 2, s.port, 0x40, "AB");
    ClosePopup(screen, p.popups);
  }
  screen.SetTextBackground(1);
}

std::string PrinterProblem(QslProgram& p) {
  Printer* printer = ChosenPrinter(p);
  if (printer == nullptr) {
    const std::string port = std::to_string(p.settings.port + 1);
    // For example, port 1 with no printer gives "LPT2: no printer set (ZELMOR_PRN2)".
    return PrinterDeviceName(p.settings.port) + ": no printer set (ZELMOR_PRN" + port + ")";
  }
  if (printer->Status() == kPrinterReady) return {};
  const std::string reason = printer->NotReadyReason();
  // An empty reason falls back to "not ready".
  return printer->Describe() + ": " + (reason.empty() ? "not ready" : reason);
}

bool PrinterReadyCheck(QslProgram& p) {
  for (int attempt = 0; attempt < kReadyTries; ++attempt) {
    const std::string problem = PrinterProblem(p);
    if (!problem.empty()) {
      // A long destination leaves out the heading rather than run past the box.
      const std::string full = " Printer error - " + problem + " ";
      // When the heading plus the problem exceeds 64 characters, only the padded problem is shown.
      ErrorBox(p.console, p.popups, full.size() <= kMaxBoxMessage ? full : " " + problem + " ");
    }
    // The beep sounds on every attempt, including the one that finds the printer ready.
    p.console.Sound(200, 100);
    if (problem.empty()) return true;
  }
  return false;
}

void PrintLabel(QslProgram& p) {
  const LabelSettings& s = p.settings;
  if (s.device == kDevicePrinter) {
    Printer* printer = ChosenPrinter(p);
    const std::string name = printer ? printer->Describe() : PrinterDeviceName(s.port);
    // Without a printer, nothing is printed and the error is ENODEV.
    const int err = printer ? printer->Print(PrinterJob(p.Selected(), p.op, s)) : ENODEV;
    if (err != 0) FileFailure(name, "print", err);
    return;
  }
  if (int err = AppendFileDurable(p.labelFileName, LabelFileEntry(p.Selected(), p.op, s)))
    FileFailure(p.labelFileName, "append", err);
  // Only the file path beeps; the printer path has already returned.
  p.console.Sound(400, 200);
}

}  // namespace zelmor::qsl
