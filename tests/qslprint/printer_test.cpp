// Printer destinations from their settings: files, devices, none.
#include <gtest/gtest.h>

#include <map>

#include "lib/console/printer.h"
#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

using zelmor::testing::InWorkDir;

class PrinterTest : public InWorkDir {};

TEST_F(PrinterTest, AFileDestinationAppendsEachJob) {
  // The "file:" prefix names a plain file; Describe gives the setting back unchanged.
  auto printer = OpenPrinter("file:labels.prn");
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->Status(), kPrinterReady);
  EXPECT_EQ(printer->Print("one\r\n"), 0);
  EXPECT_EQ(printer->Print("two\r\n"), 0);
  // Each Print appends, so the second job follows the first.
  EXPECT_EQ(Get("labels.prn"), "one\r\ntwo\r\n");
  EXPECT_EQ(printer->Describe(), "file:labels.prn");
}

TEST_F(PrinterTest, NoneAndEmptyAreNoPrinter) {
  // Both settings yield no printer at all, so callers must test for null.
  EXPECT_EQ(OpenPrinter("none"), nullptr);
  EXPECT_EQ(OpenPrinter(""), nullptr);
}

TEST_F(PrinterTest, AMissingDeviceIsNotReadyAndItsJobFails) {
  // A setting without a prefix is opened as a device path.
  auto printer = OpenPrinter(WorkDir().string() + "/no-such-lp0");
  ASSERT_NE(printer, nullptr);
  EXPECT_NE(printer->Status(), kPrinterReady);
  EXPECT_EQ(printer->NotReadyReason(), "No such file or directory");
  // The failed job returns the errno value of the failed open.
  EXPECT_EQ(printer->Print("x"), ENOENT);
}

TEST_F(PrinterTest, ADeviceWithoutAStatusLineIsReadyWhenItOpens) {
  // An existing plain file has no status line, so opening it alone counts as ready.
  Put("fake-lp", "");
  auto printer = OpenPrinter(WorkDir().string() + "/fake-lp");
  EXPECT_EQ(printer->Status(), kPrinterReady);
  EXPECT_EQ(printer->Print("job"), 0);
  EXPECT_EQ(Get("fake-lp"), "job");
}

TEST(PrinterStatus, TheParallelStatusRegisterBecomesTheBiosByte) {
  // Only a byte with every ready condition met, 0xD8 here, maps to kPrinterReady.
  EXPECT_EQ(BiosPrinterStatus(0xD8), kPrinterReady);  // not busy, selected, no error
  EXPECT_NE(BiosPrinterStatus(0x58), kPrinterReady);  // busy
  EXPECT_NE(BiosPrinterStatus(0xF8), kPrinterReady);  // paper out
  EXPECT_NE(BiosPrinterStatus(0xD0), kPrinterReady);  // error line low
}

TEST(PrinterStatus, ANotReadyStatusIsSaidInWords) {
  const struct {
    std::uint8_t reg;
    const char* text;
  } cases[] = {{0xD8, ""}, {0x58, "busy"}, {0xF8, "out of paper"}, {0xC8, "off line"}, {0xD0, "I/O error"}};
  // A ready status reads as empty text; int(c.reg) prints the register as a number when a case
  // fails.
  for (const auto& c : cases) EXPECT_EQ(PrinterStatusText(BiosPrinterStatus(c.reg)), c.text) << int(c.reg);
}

TEST(PrinterStatus, SettingsComeFromTheEnvironment) {
  std::map<std::string, std::string> env = {{"ZELMOR_PRN1", "file:/tmp/x"}, {"ZELMOR_PRN2", "none"}};
  // An unset variable reads as an empty string.
  auto lookup = [&env](const std::string& name) { return env.count(name) ? env[name] : std::string(); };
  // Printer 1 reads ZELMOR_PRN1 and printer 2 reads ZELMOR_PRN2 through the lookup.
  EXPECT_EQ(PrinterSetting(1, lookup), "file:/tmp/x");
  EXPECT_EQ(PrinterSetting(2, lookup), "none");
  env.erase("ZELMOR_PRN2");
  EXPECT_EQ(PrinterSetting(2, lookup), "");
}

}  // namespace
}  // namespace zelmor
