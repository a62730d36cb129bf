// CUPS destinations through the CUPS client library. The server is the one
// the library finds (CUPS_SERVER, client.conf, the local scheduler).
#include <cups/cups.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/console/printer.h"

namespace zelmor {
namespace {

constexpr ipp_pstate_t kStopped = IPP_PSTATE_STOPPED;

// Frees a destination list on every way out.
struct Dests {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~Dests() { cupsFreeDests(count, dests); }
};

class CupsPrinter final : public Printer {
 public:
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) {}

  // Ready when the queue exists, is not stopped and accepts jobs.
  std::uint8_t Status() override {
    Dests found;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.c_str(), nullptr);
    if (dest == nullptr) {
      reason_ = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? "print server not reachable"
                                                                         : "queue not found";
      return kPrinterIoError | kPrinterTimeOut;
    }
    found.count = 1;
    found.dests = dest;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    reason_.clear();
    if (state != nullptr && std::atoi(state) == kStopped) reason_ = "stopped";
    else if (accepting != nullptr && std::strcmp(accepting, "true") != 0) reason_ = "not accepting jobs";
    return reason_.empty() ? kPrinterReady : kPrinterIoError;
  }

  // One raw job: the bytes go to the printer as they are.
  int Print(std::string_view job) override {
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), "zelmorqsl label", 0, nullptr);
    if (id <= 0) return Failed();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), id, "label", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
      return Failed();
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.data(), job.size()) != HTTP_STATUS_CONTINUE) {
      cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str());
      return Failed();
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) return Failed();
    return 0;
  }

  std::string Describe() const override { return "cups:" + queue_; }
  std::string NotReadyReason() const override { return reason_; }

 private:
  // The library says why in its own words; the caller needs an errno value.
  static int Failed() { return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? ECONNREFUSED : EIO; }

  std::string queue_;
  std::string reason_;
};

}  // namespace

std::unique_ptr<Printer> OpenCupsPrinter(const std::string& queue) {
  return std::make_unique<CupsPrinter>(queue);
}

std::string CupsDefaultQueue() {
  // Asks the server (and the user's lpoptions) for the default only: no
  // browsing of the network at start-up.
  Dests found;
  found.dests = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (found.dests == nullptr) return {};
  found.count = 1;
  return found.dests->name;
}

}  // namespace zelmor
