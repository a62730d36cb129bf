#include "lib/console/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/console/files.h"

namespace zelmor {
namespace {

constexpr std::string_view kCupsPrefix = "cups:";
constexpr std::string_view kFilePrefix = "file:";

// A file that collects the jobs, to be sent to a printer later (or read by
// tests). It can always take a job while its directory can.
class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  std::uint8_t Status() override { return kPrinterReady; }
  int Print(std::string_view job) override { return AppendFileDurable(path_, job); }
  std::string Describe() const override { return std::string(kFilePrefix) + path_; }
  std::string NotReadyReason() const override { return {}; }

 private:
  std::string path_;
};

// A printer device. It is opened for each job only, so a printer switched
// on later is found, and one unplugged reports an error instead of hanging.
class DevicePrinter final : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}

  std::uint8_t Status() override {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      reason_ = std::strerror(errno);
      return kPrinterIoError | kPrinterTimeOut;
    }
    int reg = 0;
    const bool known = ::ioctl(fd, LPGETSTATUS, &reg) == 0;
    ::close(fd);
    // A device without a status line (a USB printer class device that is
    // not lp) can take the job when it opens.
    const std::uint8_t status = known ? BiosPrinterStatus(static_cast<std::uint8_t>(reg)) : kPrinterReady;
    reason_ = PrinterStatusText(status);
    return status;
  }

  int Print(std::string_view job) override {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    while (!job.empty()) {
      const ssize_t n = ::write(fd, job.data(), job.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      job.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
  }

  std::string Describe() const override { return path_; }
  std::string NotReadyReason() const override { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

}  // namespace

std::string PrinterStatusText(std::uint8_t status) {
  if (status == kPrinterReady) return {};
  if (status & kPrinterPaperOut) return "out of paper";
  if (!(status & kPrinterSelected)) return "off line";
  if (status & kPrinterIoError) return "I/O error";
  if (!(status & kPrinterNotBusy)) return "busy";
  return "not ready";
}

std::unique_ptr<Printer> OpenPrinter(const std::string& setting) {
  if (setting.empty() || setting == "none") return nullptr;
  if (setting.starts_with(kCupsPrefix)) return OpenCupsPrinter(setting.substr(kCupsPrefix.size()));
  if (setting.starts_with(kFilePrefix)) return std::make_unique<FilePrinter>(setting.substr(kFilePrefix.size()));
  return std::make_unique<DevicePrinter>(setting);
}

std::string PrinterSetting(int n, const std::function<std::string(const std::string&)>& env) {
  const std::string value = env("ZELMOR_PRN" + std::to_string(n));
  if (!value.empty()) return value;
  if (n != 1) return {};
  const std::string queue = CupsDefaultQueue();
  return queue.empty() ? std::string() : std::string(kCupsPrefix) + queue;
}

std::string PrinterSetting(int n) {
  return PrinterSetting(n, [](const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
  });
}

}  // namespace zelmor
