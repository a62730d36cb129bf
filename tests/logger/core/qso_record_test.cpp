/*
 * Checks the fixed byte layout of a logged QSO. PString fields cut longer text at their capacity,
 * leave the bytes past a shorter length as they were and read a damaged length as the capacity.
 * Slot numbers are right-aligned in four characters. A record's bytes follow the file layout field
 * by field, and the table's capacity follows free memory up to a cap.
 */
#include "logger/core/qso_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "logger/core/qso_table.h"

namespace zelmor {
namespace {

// The record sits between filler bytes that must survive every write.
struct Guarded {
  // Filler on both sides of the record catches any write that runs past the record's own bytes.
  unsigned char before[8];
  QsoRecord record;
  unsigned char after[8];
};

TEST(PString, LongerTextIsCutAndStaleBytesStay) {
  Guarded g;
  // The whole struct, record included, starts as 0xA5, so nothing in it is zero unless a write
  // makes it so.
  std::fill_n(reinterpret_cast<unsigned char*>(&g), sizeof g, 0xA5);
  g.record.Call = "SP9ABCDEFGHIJKLMNOP";  // 19 characters into a field of 14
  EXPECT_EQ(g.record.Call.View(), "SP9ABCDEFGHIJK");
  g.record.Call = "DL1X";
  EXPECT_EQ(g.record.Call.View(), "DL1X");
  // The bytes past the new length are what was there before.
  EXPECT_EQ(std::string(g.record.Call.chars.data() + 4, 10), "BCDEFGHIJK");
  for (unsigned char b : g.before) EXPECT_EQ(b, 0xA5);
  for (unsigned char b : g.after) EXPECT_EQ(b, 0xA5);
}

TEST(PString, ADamagedLengthReadsAsTheMaximum) {
  PString<3> band;
  band = "160";
  // A length of 200 is beyond the field's room of 3, and View must still read only the 3 bytes.
  band.length = 200;
  EXPECT_EQ(band.View(), "160");
}

TEST(QsoRecord, ASlotNumberIsRightAlignedInFourAndALongerOneCut) {
  // Numbers up to four digits are padded on the left. Longer ones keep their first four digits:
  // 10000 reads "1000" and 123456 reads "1234".
  const std::pair<int, const char*> cases[] = {{1, "   1"},   {9, "   9"},     {10, "  10"},   {999, " 999"},
                                               {1000, "1000"}, {9999, "9999"}, {10000, "1000"}, {123456, "1234"}};
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(SlotNumber(n).View(), text) << n;
    EXPECT_EQ(FreshSlot(n).Nr.View(), text) << n;
  }
}

TEST(QsoRecord, BytesFollowTheFileLayout) {
  QsoRecord r = FreshSlot(12);
  r.Date = "161226";
  r.Time = "1405";
  r.Band = "20 ";
  r.Call = "SP9ABC";
  r.RstSent = "599";
  r.RstRcvd = "579";
  r.Province = "K";
  r.Mode = "CW ";
  r.MultMark = "K";
  r.Points = 3;
  // The record is compared as raw bytes. Each field is its length byte followed by its full room,
  // so the expected string also fixes the field order and that no padding lies between fields.
  std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
  std::string expected;
  expected += std::string("\x04  12", 5);
  expected += std::string("\x06" "161226", 7);
  expected += std::string("\x04" "1405", 5);
  expected += std::string("\x03" "20 ", 4);
  // The call field has room for 14 characters. The zeros past "SP9ABC" are what FreshSlot leaves
  // there.
  expected += std::string("\x06" "SP9ABC\0\0\0\0\0\0\0\0", 15);
  expected += std::string("\x03" "599", 4);
  expected += std::string("\x03" "579", 4);
  expected += std::string("\x01" "K\0", 3);
  expected += std::string("\x03" "CW ", 4);
  expected += std::string("\x01" "K", 2);
  expected += std::string("\x03", 1);
  EXPECT_EQ(bytes, expected);
}

TEST(QsoTable, CapacityFollowsFreeMemoryUpToTheCap) {
  // 9089 bytes of free memory give 100 slots; 2^40 bytes would give more than the cap, so 3000 is
  // returned.
  EXPECT_EQ(ComputeQsoCapacity(90 * 100 + 89), 100);
  EXPECT_EQ(ComputeQsoCapacity(std::int64_t{1} << 40), 3000);
  QsoTable t;
  AllocateQsoTable(t, std::int64_t{1} << 40);
  EXPECT_EQ(t.Allocated(), 3000);
  // Slot 3000's number fills all four columns, and slot 1 is padded; every slot comes pre-numbered
  // and with an empty call.
  EXPECT_EQ(t.Slot(3000).Nr.View(), "3000");
  EXPECT_EQ(t.Slot(1).Nr.View(), "   1");
  EXPECT_TRUE(t.Slot(1).Call.Empty());
  // Past the capacity the table grows with pre-filled slots.
  EXPECT_EQ(t.Slot(3007).Nr.View(), "3007");
  EXPECT_EQ(t.Allocated(), 3007);
}

}  // namespace
}  // namespace zelmor
