// The log is read as it stands, in large blocks however long it is.
#include "logger/core/log_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "logger/core/qso_table.h"
#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

// Read calls this thread has made so far.
long ReadCalls() {
  std::ifstream io("/proc/thread-self/io");
  std::string name;
  long value = -1;
  while (io >> name >> value)
    if (name == "syscr:") return value;
  return -1;
}

class LogRecordsTest : public testing::InWorkDir {};

TEST_F(LogRecordsTest, ALongLogIsReadInLargeBlocksAndItsTornTailLeftOut) {
  constexpr int kRecords = 5000;
  std::string bytes;
  for (int n = 1; n <= kRecords; ++n) {
    QsoRecord r = FreshSlot(n);
    r.Call = "SP" + std::to_string(n);
    bytes.append(reinterpret_cast<const char*>(&r), kQsoRecordSize);
  }
  testing::PutFile("TEST.LOG", bytes + "HALF");
  const long before = ReadCalls();
  ASSERT_GE(before, 0) << "no read count for this thread";
  const LogRecords log = ReadLogRecords("test.log");
  const long reads = ReadCalls() - before;
  ASSERT_EQ(log.error, 0);
  EXPECT_EQ(log.tornBytes, 4);
  ASSERT_EQ(log.records.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log.records.data()), bytes.size()), bytes);
  EXPECT_LE(reads, 3);  // 5,000 records in blocks of 4,096
}

}  // namespace
}  // namespace zelmor
