/*
 * Checks the contest rules: the key that makes two calls count as the same station, which single
 * letters are provinces, which calls carry a Polish prefix, and how RegisterMultiplier counts each
 * province once per band and clears the mark of a QSO that is no new multiplier.
 */
#include "logger/core/contest_rules.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

// Each pair is a call and its key: slashes between parts go and a trailing /P or /MM is dropped,
// but a leading slash stays and an empty call gives an empty key.
TEST(ContestRules, DupeKeyDropsPortableParts) {
  struct Case {
    const char* call;
    const char* key;
  } cases[] = {{"SP9ABC/P", "SP9ABC"},      {"SP9ABC", "SP9ABC"},   {"SP/LA1ABC", "SPLA1ABC"},
               {"LA1ABC", "LA1ABC"},        {"/SP9ABC", "/SP9ABC"}, {"DL/SP9ABC/MM", "DLSP9ABC"},
               {"SP9/G4ABC/P", "SP9G4ABC"}, {"A/B/C", "ABC"},        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(DupeKey(c.call), c.key) << c.call;
}

TEST(ContestRules, ProvincesAndPrefixes) {
  EXPECT_TRUE(IsProvince("K"));
  EXPECT_TRUE(IsProvince("Z"));
  EXPECT_FALSE(IsProvince("X"));
  EXPECT_FALSE(IsProvince("KK"));  // two characters never match
  EXPECT_FALSE(IsProvince(""));
  for (const char* call : {"SP9ABC", "SQ1A", "3Z0X", "HF1A", "SN7Q", "SO5A", "SR9A"}) EXPECT_TRUE(HasPolishPrefix(call));
  for (const char* call : {"DL1ABC", "S", "", "3A2B"}) EXPECT_FALSE(HasPolishPrefix(call));
}

TEST(ContestRules, MultipliersCountPerBand) {
  QsoTable t;
  WorkedProvinces w;
  // The second 80 K repeats a province on its band, the empty province is no multiplier, and K on
  // 40 is new there.
  const char* qsos[][2] = {{"80 ", "K"}, {"80 ", "K"}, {"40 ", "K"}, {"80 ", ""}, {"80 ", "M"}};
  const bool expectedNew[] = {true, false, true, false, true};
  for (int i = 0; i < 5; ++i) {
    QsoRecord& r = t.Slot(i + 1);
    r.Band = qsos[i][0];
    r.Province = qsos[i][1];
    r.MultMark = "X";
    r.Points = kQsoPoints;
    EXPECT_EQ(RegisterMultiplier(t, w, i + 1, true), expectedNew[i]) << i;
    EXPECT_EQ(r.MultMark.Empty(), !expectedNew[i]) << i;
  }
  // Index 2 holds 80 m, where K then M were worked, so M sits second among that band's provinces.
  EXPECT_EQ(w.WorkedCount[2], 2);
  EXPECT_EQ(w.WorkedCount[3], 1);
  EXPECT_EQ(w.slots[2][1], "M");
}

TEST(ContestRules, ADuplicateIsNoMultiplier) {
  QsoTable t;
  WorkedProvinces w;
  QsoRecord& r = t.Slot(1);
  r.Band = "20 ";
  r.Province = "W";
  r.MultMark = "W";
  // Zero points marks a duplicate, which is no multiplier even though W is not yet worked on 20 m.
  r.Points = 0;
  EXPECT_FALSE(RegisterMultiplier(t, w, 1, true));
  EXPECT_TRUE(r.MultMark.Empty());
  EXPECT_EQ(w.WorkedCount[4], 0);
}

TEST(ContestRules, AskingWithoutRegisteringChangesNoCount) {
  QsoTable t;
  WorkedProvinces w;
  t.Slot(1).Band = "20 ";
  t.Slot(1).Province = "W";
  t.Slot(1).Points = kQsoPoints;
  // With the last argument false the call reports that W would be new but records nothing.
  EXPECT_TRUE(RegisterMultiplier(t, w, 1, false));
  EXPECT_EQ(w.WorkedCount[4], 0);
  EXPECT_TRUE(w.slots[4][0].empty());
}

}  // namespace
}  // namespace zelmor
