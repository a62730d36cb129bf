#pragma once
// The label printer's destinations LPT1 and LPT2. ZELMOR_PRN1 / ZELMOR_PRN2
// name each one:
//   cups:QUEUE   a CUPS queue; every job is spooled raw, as one job
//   /dev/...     a printer device (/dev/usb/lp0, /dev/lp0); status from LPGETSTATUS
//   file:PATH    a file the jobs are appended to (flushed to disk)
//   none         no printer
// Without a setting LPT1 is the default CUPS queue when there is one, and
// LPT2 is absent. Opening never fails; a destination that cannot take a job
// reports a status other than ready.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zelmor {

// The BIOS printer status byte: 0x90 is "not busy and selected" and the
// only status the programs treat as ready.
constexpr std::uint8_t kPrinterReady = 0x90;
constexpr std::uint8_t kPrinterNotBusy = 0x80;
constexpr std::uint8_t kPrinterPaperOut = 0x20;
constexpr std::uint8_t kPrinterSelected = 0x10;
constexpr std::uint8_t kPrinterIoError = 0x08;
constexpr std::uint8_t kPrinterTimeOut = 0x01;

// A status byte in words ("out of paper", "off line"); "" when ready.
std::string PrinterStatusText(std::uint8_t status);

class Printer {
 public:
  virtual ~Printer() = default;
  // The status byte as the BIOS would report it now.
  virtual std::uint8_t Status() = 0;
  // Sends one job; 0 or an errno value.
  virtual int Print(std::string_view job) = 0;
  // The destination, for messages ("cups:LABELS", "/dev/usb/lp0").
  virtual std::string Describe() const = 0;
  // Why the last Status() was not ready, in the operator's words ("queue
  // not found", "stopped", "No such file or directory").
  virtual std::string NotReadyReason() const = 0;
};

// A destination from its setting text; "none" and "" give no printer
// (nullptr).
std::unique_ptr<Printer> OpenPrinter(const std::string& setting);
// The settings of LPT1 (n = 1) and LPT2 (n = 2) from the environment, the
// CUPS default queue standing in for an unset LPT1 ("" for no printer).
std::string PrinterSetting(int n, const std::function<std::string(const std::string&)>& env);
std::string PrinterSetting(int n);

// The BIOS status of a parallel port's status register (LPGETSTATUS):
// the low three bits dropped, acknowledge and error flipped.
constexpr std::uint8_t BiosPrinterStatus(std::uint8_t statusRegister) {
  return static_cast<std::uint8_t>((statusRegister & 0xF8) ^ 0x48);
}

// CUPS, behind its own file: the queue's readiness, a raw job, the default.
std::unique_ptr<Printer> OpenCupsPrinter(const std::string& queue);
std::string CupsDefaultQueue();

}  // namespace zelmor
