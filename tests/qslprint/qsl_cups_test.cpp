// Printing through a real CUPS scheduler: the test runs its own cupsd with
// a private configuration, socket and spool, and a raw queue whose backend
// appends every job to a file. Skipped only where cupsd cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "lib/console/printer.h"
#include "tests/qslprint/qsl_fixture.h"
#include "tests/support/tmux_session.h"

namespace zelmor::qsl::testing {
namespace {

using zelmor::testing::BuiltProgram;
using zelmor::testing::MakeTempDir;
using zelmor::testing::ReadFile;
using zelmor::testing::TmuxSession;
using zelmor::testing::WriteFile;

constexpr const char* kCupsd = "/usr/sbin/cupsd";

// A backend that appends the job to the path in its device URI. CUPS runs a
// backend that only its owner may execute as root, any other as lp.
constexpr const char* kCaptureBackend =
    "#!/bin/sh\n"
    "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
    "out=\"${DEVICE_URI#capture:}\"\n"
    "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n";

class PrivateCups {
 public:
  explicit PrivateCups(const std::string& dir) : dir_(dir) {
    namespace fs = std::filesystem;
    for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "bin/backend", "out"})
      fs::create_directories(dir_ + "/" + sub);
    // The scheduler's own helpers stay the system's; the backend is ours.
    for (const char* sub : {"daemon", "notifier", "filter"})
      if (fs::exists(std::string("/usr/lib/cups/") + sub))
        fs::create_directory_symlink(std::string("/usr/lib/cups/") + sub, dir_ + "/bin/" + sub);
    WriteFile(dir_ + "/bin/backend/capture", kCaptureBackend);
    const bool root = ::geteuid() == 0;
    ::chmod((dir_ + "/bin/backend/capture").c_str(), root ? 0700 : 0755);
    ::chmod(dir_.c_str(), 0755);
    ::chmod((dir_ + "/out").c_str(), 0777);
    WriteFile(dir_ + "/conf/cupsd.conf",
              "Listen " + Socket() + "\nLogLevel info\nBrowsing No\nWebInterface No\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    std::string files = "ServerRoot " + dir_ + "/conf\nServerBin " + dir_ + "/bin\nRequestRoot " + dir_ +
                        "/spool\nTempDir " + dir_ + "/spool/tmp\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                        "/state\nErrorLog " + dir_ + "/log/error_log\nAccessLog " + dir_ +
                        "/log/access_log\nPageLog " + dir_ + "/log/page_log\nSandboxing relaxed\n";
    // cupsd refuses to run jobs as root: as root it takes lp for them.
    if (root) files += "User lp\nGroup lp\n";
    WriteFile(dir_ + "/conf/cups-files.conf", files);
    WriteFile(dir_ + "/conf/printers.conf",
              "<DefaultPrinter LABELS>\nDeviceURI capture:" + Output() +
                  "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n"
                  "<Printer HALTED>\nDeviceURI capture:" + dir_ +
                  "/out/halted.prn\nState Stopped\nAccepting Yes\nShared No\n</Printer>\n");
  }

  ~PrivateCups() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Starts cupsd in the foreground; true once it answers on its socket.
  bool Start() {
    if (::access(kCupsd, X_OK) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::freopen("/dev/null", "w", stdout);
      ::freopen((dir_ + "/log/cupsd.out").c_str(), "w", stderr);
      ::execl(kCupsd, kCupsd, "-f", "-c", (dir_ + "/conf/cupsd.conf").c_str(), "-s",
              (dir_ + "/conf/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setenv("CUPS_SERVER", Socket().c_str(), 1);
    for (int waited = 0; waited < 15000; waited += 100) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      if (std::filesystem::exists(Socket()) && CupsDefaultQueue() == "LABELS") return true;
      ::usleep(100 * 1000);
    }
    return false;
  }

  std::string Socket() const { return dir_ + "/cups.sock"; }
  std::string Output() const { return dir_ + "/out/labels.prn"; }
  std::string Log() const { return ReadFile(dir_ + "/log/cupsd.out") + ReadFile(dir_ + "/log/error_log"); }

 private:
  std::string dir_;
  pid_t pid_ = -1;
};

bool WaitForFile(const std::string& path, const std::string& bytes, int timeoutMs = 15000) {
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    if (ReadFile(path) == bytes) return true;
    ::usleep(100 * 1000);
  }
  return false;
}

class QslThroughCups : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("CUPS_SERVER");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_ = MakeTempDir("qsl-cups");
};

TEST_F(QslThroughCups, ALabelIsOneRawJobOnTheDefaultQueue) {
  PrivateCups cups(dir_ + "/cups");
  if (!cups.Start()) GTEST_SKIP() << "cupsd cannot start here: " << cups.Log();

  // Readiness as the queues stand: a stopped queue and an unknown one are
  // not ready.
  EXPECT_EQ(OpenPrinter("cups:LABELS")->Status(), kPrinterReady);
  for (const auto& [queue, reason] : {std::pair<std::string, std::string>{"HALTED", "stopped"},
                                      {"NOSUCHQUEUE", "queue not found"}}) {
    auto printer = OpenPrinter("cups:" + queue);
    EXPECT_NE(printer->Status(), kPrinterReady) << queue;
    EXPECT_EQ(printer->NotReadyReason(), reason) << queue;
  }
  EXPECT_EQ(PrinterSetting(1, [](const std::string&) { return std::string(); }), "cups:LABELS");

  const std::string work = dir_ + "/work";
  std::filesystem::create_directories(work);
  WriteFile(work + "/OPS.USR", kOpsFile);
  WriteFile(work + "/TEST.LOG", LogBytes({Qso(1, "SP9ABC")}));
  // No printer setting: LPT1 is the server's default queue.
  TmuxSession tmux(BuiltProgram("zelmorqsl"), work,
                   {{"CUPS_SERVER", cups.Socket()}, {"ZELMOR_PRN1", ""}, {"ZELMOR_PRN2", ""}});
  ASSERT_TRUE(tmux.WaitForText("OPERATOR FILE")) << tmux.Dump();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("LOG FILE")) << tmux.Dump();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForRow(2, "SP9ABC")) << tmux.Dump();
  tmux.SendKeys({"F3", "a", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("TARGET: PRINTER (LPT1)")) << tmux.Dump();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Print this label ? (Y/N)")) << tmux.Dump();
  tmux.Type("y");
  const std::string job =
      "\x1B\x40\x0FTo radio :      SP9ABC\r\nConfirming 2-way CW  contact\r\n"
      "03-06-97 at 1512Z on 20 m  RST 599\r\nRIG :  TS50\r\nANT :  GP\r\nVy 73 & GL de OPS - DL1AA\r\n\r\n\r\n";
  EXPECT_TRUE(WaitForFile(cups.Output(), job)) << ReadFile(cups.Output()) << cups.Log();
  EXPECT_TRUE(tmux.WaitForRow(2, "<--QSL")) << tmux.Dump();
}

}  // namespace
}  // namespace zelmor::qsl::testing
