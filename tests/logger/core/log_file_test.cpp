/*
 * Exercises loading, storing and rewriting the binary QSO log, whose records are fixed-size images
 * of QsoRecord written back to back with no header. Each test writes TEST.LOG by hand in a fresh
 * work directory and then calls LoadLog to fill the fixture's table and worked provinces. It then
 * checks the totals, the defaulted entry slot after the last record, or the exact bytes that
 * StoreQsoRecord, BackupLog and RewriteLog leave on disk.
 */
#include "logger/core/log_file.h"

#include <gtest/gtest.h>

#include "tests/support/qso_builder.h"
#include "tests/support/work_dir.h"
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "lib/console/files.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public testing::InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    // Every test starts from a newly allocated table; the lost-records test reallocates it before
    // each reload so no slot survives from the previous case.
    AllocateQsoTable(table_, std::int64_t{1} << 40);
  }
  static QsoRecord Qso(const char* call, const char* band, const char* mode, const char* prov, int points = 3) {
    // Both reports take the mode's default, looked up in kDefaultReports by ModeIndexOf.
    const std::string report(kDefaultReports[static_cast<std::size_t>(ModeIndexOf(mode))]);
    return testing::MakeQso({.Time = "1200",
                             .Band = band,
                             .Mode = mode,
                             .Call = call,
                             .RstSent = report,
                             .RstRcvd = report,
                             .Province = prov,
                             .Points = points,
                             .MultMark = prov},
                            FreshSlot(5));  // stored Nr deliberately wrong
  }
  // `tail` appends loose bytes after the records, leaving a last record cut short.
  static void WriteLog(const std::vector<QsoRecord>& records, const std::string& tail = "") {
    std::string bytes;
    for (const auto& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    std::ofstream("TEST.LOG", std::ios::binary) << bytes << tail;
  }
  static std::string Bytes(const std::string& name) {
    std::string b;
    ReadFileBytes(name, b);
    return b;
  }
  QsoTable table_;
  WorkedProvinces worked_;
};

TEST_F(LogFileTest, LoadingFollowsTheLastRecordAndCountsTotals) {
  WriteLog({Qso("SP9ABC", "80 ", "SSB", "K"), Qso("SP9ABD", "80 ", "SSB", "K"), Qso("SP1A", "20 ", "SSB", "M", 0),
            Qso("SP2B", "40 ", "CW ", "W")});
  // The file was written as TEST.LOG, yet the load is given the name in lower case and still finds
  // it.
  const LogLoadResult r = LoadLog(table_, worked_, "test.log");
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.records, 4);
  EXPECT_EQ(table_.NextRecord, 5);
  // Current band and mode follow the last record, SP2B on 40 m CW, so the next entry slot gets the
  // CW report 599.
  EXPECT_EQ(table_.CurrentBand, 3);
  EXPECT_EQ(table_.CurrentMode, kModeCw);
  EXPECT_EQ(table_.Slot(5).RstSent.View(), "599");
  EXPECT_EQ(table_.Slot(5).RstRcvd.View(), "599");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(table_.Slot(n).Nr.View(), RightAligned(n, 4));  // slot numbers win
  EXPECT_EQ(table_.QsoPerBand[2], 2);
  // Two 80 m QSOs at 3 points each give 6; SP1A carries 0 points, so 20 m adds none.
  EXPECT_EQ(table_.PointsPerBand[2], 6);
  EXPECT_EQ(table_.PointsPerBand[4], 0);
  EXPECT_EQ(table_.QsoPerMode[kModeSsb], 3);
  EXPECT_EQ(table_.QsoPerMode[kModeCw], 1);
  EXPECT_EQ(worked_.WorkedCount[2], 1);
  EXPECT_EQ(table_.Slot(1).MultMark.View(), "K");
  EXPECT_TRUE(table_.Slot(2).MultMark.Empty());  // K was worked on 80 m already
  EXPECT_EQ(worked_.WorkedCount[4], 0);           // a duplicate (no points) is no multiplier
  EXPECT_TRUE(table_.Slot(3).MultMark.Empty());
}

TEST_F(LogFileTest, ALogPastTheCapacityLoadsWholeWithRoomToGrowAndOverlongFieldsCut) {
  std::vector<QsoRecord> records(3500, Qso("SP9ABC", "20 ", "CW ", "K"));
  records[0].Call = "SP9ABCDEFGHIJK";
  // The length bytes claim more than the fields hold; loading cuts each one to its field, so the
  // province length reads as 2.
  records[0].Call.length = 200;  // a file from elsewhere
  records[0].Province.length = 9;
  WriteLog(records);
  const LogLoadResult r = LoadLog(table_, worked_, "TEST.LOG");
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.records, 3500);
  EXPECT_EQ(table_.Slot(1).Call.View(), "SP9ABCDEFGHIJK");
  EXPECT_EQ(table_.Slot(1).Province.length, 2);
  EXPECT_EQ(table_.Slot(3500).Nr.View(), "3500");
  EXPECT_EQ(table_.QsoPerBand[4], 3500);
  // The tick reads the entry record in place: adding QSOs must not move the table.
  EXPECT_GE(table_.slots.capacity(), static_cast<std::size_t>(3501 + kStableSlots));
  QsoRecord next = FreshSlot(3501);
  next.RstSent = "599";
  next.RstRcvd = "599";
  // The first free slot must equal, byte for byte, a fresh slot numbered 3501 with CW reports,
  // with nothing left from the file.
  EXPECT_EQ(std::memcmp(&table_.Slot(3501), &next, kQsoRecordSize), 0);
}

TEST_F(LogFileTest, AnEmptyLogStillDefaultsTheFirstEntry) {
  WriteLog({});
  ASSERT_EQ(LoadLog(table_, worked_, "TEST.LOG").error, 0);
  EXPECT_EQ(table_.NextRecord, 1);
  EXPECT_EQ(table_.CurrentBand, 4);
  // With no record to follow, the entry starts on band index 4 with the three-character report "59
  // ".
  EXPECT_EQ(table_.Slot(1).RstSent.View(), "59 ");
}

TEST_F(LogFileTest, ATornLastRecordIsLeftOutAndKeptInTheBackup) {
  WriteLog({Qso("SP9ABC", "80 ", "SSB", "K"), Qso("SP9ABD", "80 ", "SSB", "B")}, "PARTIAL");
  const std::string original = Bytes("TEST.LOG");
  const LogLoadResult r = LoadLog(table_, worked_, "TEST.LOG");
  EXPECT_EQ(r.records, 2);
  // The seven bytes of PARTIAL are too few for a record, so they are counted as torn and not
  // loaded.
  EXPECT_EQ(r.tornBytes, 7);
  // The backup is taken before the rewrite, since afterwards only the backup still holds the torn
  // bytes.
  ASSERT_EQ(BackupLog("TEST.LOG", "TEST.BAD"), 0);
  ASSERT_EQ(RewriteLog(table_, "TEST.LOG"), 0);
  EXPECT_EQ(Bytes("TEST.BAD"), original);
  std::string complete;
  for (int n = 1; n <= 2; ++n) complete.append(reinterpret_cast<const char*>(&table_.Slot(n)), 54);
  EXPECT_EQ(Bytes("TEST.LOG"), complete);
}

TEST_F(LogFileTest, UnknownBandOrModeCountsInNoTotal) {
  WriteLog({Qso("SP9ABC", "80 ", "SSB", "K"), Qso("SP9XYZ", "6M ", "FM ", "B")});
  ASSERT_EQ(LoadLog(table_, worked_, "TEST.LOG").error, 0);
  // The 6M FM record matches no band or mode, so the current band and mode stay with the 80 m SSB
  // record before it.
  EXPECT_EQ(table_.CurrentBand, 2);
  EXPECT_EQ(table_.CurrentMode, kModeSsb);
  EXPECT_EQ(table_.QsoPerMode[kModeSsb], 1);
  int total = 0;
  for (int b = 1; b <= kBandCount; ++b) total += table_.QsoPerBand[static_cast<std::size_t>(b)];
  EXPECT_EQ(total, 1);
}

TEST_F(LogFileTest, StoringAnOlderRecordRewritesOnlyItsBytes) {
  std::vector<QsoRecord> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(Qso("SP9ABC", "20 ", "CW ", "K"));
  WriteLog(ten);
  ASSERT_EQ(LoadLog(table_, worked_, "TEST.LOG").error, 0);
  const std::string before = Bytes("TEST.LOG");
  table_.Slot(4).Call = "SP4NEW";
  ASSERT_EQ(StoreQsoRecord(table_, 4, "TEST.LOG"), 0);
  const std::string after = Bytes("TEST.LOG");
  // Ten 54-byte records make 540; slot 4 spans bytes 162 to 215, and everything outside that span
  // must be unchanged.
  ASSERT_EQ(after.size(), 540u);
  EXPECT_EQ(after.substr(0, 162), before.substr(0, 162));
  EXPECT_EQ(after.substr(216), before.substr(216));
  EXPECT_EQ(after.substr(162, 54), std::string(reinterpret_cast<const char*>(&table_.Slot(4)), 54));
}

TEST_F(LogFileTest, StoringTheNextRecordCreatesAndExtendsTheLog) {
  table_.Slot(1).Call = "SP1AAA";
  ASSERT_EQ(StoreQsoRecord(table_, 1, "NEW.LOG"), 0);
  table_.Slot(2).Call = "SP2BBB";
  ASSERT_EQ(StoreQsoRecord(table_, 2, "NEW.LOG"), 0);
  EXPECT_EQ(Bytes("NEW.LOG").size(), 108u);
  // With NextRecord at 3 the rewrite must give back just the two stored records.
  table_.NextRecord = 3;
  ASSERT_EQ(RewriteLog(table_, "NEW.LOG"), 0);
  EXPECT_EQ(Bytes("NEW.LOG").size(), 108u);  // exactly 54 per QSO
}

// A log deleted or cut under the running logger: writing the next record in
// place left a file whose gap loaded as blank QSOs. It is rewritten whole.
TEST_F(LogFileTest, ALogThatLostRecordsIsRewrittenWholeBeforeTheNextRecord) {
  const std::vector<QsoRecord> three{Qso("SP1AAA", "20 ", "CW ", "B"), Qso("SP2BBB", "40 ", "CW ", "C"),
                                     Qso("SP3CCC", "80 ", "SSB", "D")};
  struct Case {
    const char* what;
    void (*damage)();
  } cases[] = {
      {"deleted", [] { fs::remove("TEST.LOG"); }},
      {"truncated mid-record", [] { fs::resize_file("TEST.LOG", 100); }},
      {"emptied", [] { fs::resize_file("TEST.LOG", 0); }},
  };
  for (const Case& c : cases) {
    WriteLog(three);
    AllocateQsoTable(table_, std::int64_t{1} << 40);
    ASSERT_EQ(LoadLog(table_, worked_, "TEST.LOG").error, 0);
    c.damage();
    // Slot 4 follows the three loaded records, so an intact file would simply grow by one record.
    table_.Slot(4) = Qso("SP4DDD", "20 ", "CW ", "E");
    ASSERT_EQ(StoreQsoRecord(table_, 4, "TEST.LOG"), 0) << c.what;
    std::string expected;
    for (int n = 1; n <= 4; ++n) expected.append(reinterpret_cast<const char*>(&table_.Slot(n)), kQsoRecordSize);
    EXPECT_EQ(Bytes("TEST.LOG"), expected) << c.what;
  }
}

}  // namespace
}  // namespace zelmor
