#include "logger/commands/output_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "lib/console/files.h"
#include "logger/outputs/adif.h"
#include "logger/outputs/cabrillo.h"
#include "logger/outputs/printed_log.h"
#include "logger/outputs/res_file.h"
#include "tests/support/logger_fixture.h"
#include "tests/logger/outputs/running_outputs_fixture.h"

namespace zelmor::testing {
namespace {

constexpr const char* kDialogAnswers = "IC-7300\r100\rDIPOLE\rDL1ABC\rDARC\r30\r";

// The work directory made read-only while the object lives. Root ignores
// directory permissions, so a test run as root writes as nobody meanwhile.
class ReadOnlyWorkDir {
 public:
  ReadOnlyWorkDir() {
    EXPECT_EQ(::chmod(".", 0555), 0);
    if (::geteuid() == 0) {
      EXPECT_EQ(::seteuid(65534), 0);
      dropped_ = true;
    }
  }
  ~ReadOnlyWorkDir() {
    if (dropped_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
    EXPECT_EQ(::chmod(".", 0755), 0);
  }
  ReadOnlyWorkDir(const ReadOnlyWorkDir&) = delete;
  ReadOnlyWorkDir& operator=(const ReadOnlyWorkDir&) = delete;

 private:
  bool dropped_ = false;
};

// Files of the directory other than the given ones: a failed write leaves no temporary file.
std::vector<std::string> OtherFiles(std::initializer_list<std::string> known) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

using OutputCommandsTest = RunningOutputsTest;

TEST_F(OutputCommandsTest, PrintLogWritesThePrintedLogAndTheCabrilloFile) {
  AddMany(3);
  QsoFields other;
  other.Band = "40 ";
  Add(other);
  console_.Type(kDialogAnswers);
  ASSERT_TRUE(RunPrintLog(logger_));
  EXPECT_EQ(Get("TEST.FIL"), PrintedLogText(logger_));
  const std::string cabrillo = Get("TEST.CBR");
  EXPECT_EQ(cabrillo, CabrilloText(logger_));
  EXPECT_NE(cabrillo.find("CATEGORY: SOSB ALL  CW\r\n"), std::string::npos);  // the bands the printed log marked
  EXPECT_NE(cabrillo.find("SOAPBOX: RIG:IC-7300\r\n"), std::string::npos);
}

TEST_F(OutputCommandsTest, AdifAndResCommandsWriteTheirFiles) {
  AddMany(2);
  ASSERT_TRUE(RunAdifExport(logger_));
  ASSERT_TRUE(RunResExport(logger_));
  EXPECT_EQ(Get("TEST.ADI"), AdifText(logger_));
  EXPECT_EQ(Get("TEST.RES"), ResText(logger_));
  EXPECT_EQ(OtherFiles({"TEST.ADI", "TEST.RES"}), std::vector<std::string>{});
}

TEST_F(OutputCommandsTest, AFailedWriteShowsTheFileAndTheReason) {
  AddMany(2);
  Put("TEST.ADI", "the old export");
  {
    const ReadOnlyWorkDir readOnly;
    EXPECT_THROW(RunAdifExport(logger_), ScriptEnded);  // the box waits for Esc
  }
  const std::string row = console_.screen().RowText(13);
  EXPECT_NE(row.find("TEST.ADI not written: Permission denied - Press"), std::string::npos) << row;
  EXPECT_EQ(console_.screen().AttrAt(40, 13), 79);  // white on red
  EXPECT_EQ(Get("TEST.ADI"), "the old export");
}

TEST_F(OutputCommandsTest, EveryCommandFailsSafelyInAReadOnlyDirectory) {
  AddMany(2);
  Put("TEST.CBR", "old submission");
  {
    const ReadOnlyWorkDir readOnly;
    console_.Type(kDialogAnswers);
    console_.Press(keys::kEsc);
    EXPECT_FALSE(RunPrintLog(logger_));
    console_.Press(keys::kEsc);
    EXPECT_FALSE(RunAdifExport(logger_));
    console_.Press(keys::kEsc);
    EXPECT_FALSE(RunResExport(logger_));
  }
  EXPECT_EQ(console_.PendingKeys(), 0u);  // one box for each command, closed by its Esc
  EXPECT_TRUE(logger_.popups.open.empty());
  EXPECT_EQ(Get("TEST.CBR"), "old submission");
  EXPECT_EQ(OtherFiles({"TEST.CBR"}), std::vector<std::string>{});
}

// The contest goes on: after the failed export the next QSO is logged, and
// the export works once the directory can be written again.
class OutputFailureInContest : public LoggerTest {};

TEST_F(OutputFailureInContest, TheLoggerGoesOn) {
  Start();
  LogQso("SP9XYZ", "K");
  Run();
  ASSERT_EQ(::chmod("TEST.LOG", 0666), 0);  // the log is written in place, as nobody too
  {
    const ReadOnlyWorkDir readOnly;
    console_->Press(keys::kEsc);
    EXPECT_FALSE(RunAdifExport(*logger_));
    LogQso("SP8ABC", "L");
    Run();
  }
  EXPECT_EQ(logger_->table.NextRecord, 3);
  EXPECT_EQ(FileBytes("TEST.LOG").size(), 2 * kQsoRecordSize);
  EXPECT_FALSE(FileExists("TEST.ADI"));
  ASSERT_TRUE(RunAdifExport(*logger_));
  EXPECT_NE(FileBytes("TEST.ADI").find("<call:6>SP8ABC "), std::string::npos);
}

}  // namespace
}  // namespace zelmor::testing
