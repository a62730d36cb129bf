// Spot lines as nodes send them: DXSpider's and CC Cluster's fixed columns,
// the Reverse Beacon Network's skimmer lines, AR-Cluster's, and the lines
// that are not spots.
#include "logger/core/spot_line.h"

#include <gtest/gtest.h>

#include "logger/core/bands.h"
#include "logger/core/spot_book.h"

namespace zelmor {
namespace {

TEST(SpotLineTest, SpotsOfEveryNodeFamilyAreReadByTheirTokens) {
  const struct {
    const char* line;
    int tenths, band, mode;
    const char* call;
    const char* spotter;
    const char* time;
  } cases[] = {
      // DXSpider: fixed columns, two BELs after the time (dropped by the link).
      {"DX de SP5ABC:     14025.0  SP9XYZ       CQ TEST                        1234Z", 140250, 4, kModeCw, "SP9XYZ",
       "SP5ABC", "1234"},
      // RBN: mode, strength, speed and kind; a long skimmer name.
      {"DX de DL8LAS-#:   14025.1  SP9XYZ         CW    24 dB  28 WPM  CQ      1234Z", 140251, 4, kModeCw, "SP9XYZ",
       "DL8LAS-#", "1234"},
      {"DX de KO7SS-7-#:  7018.20  SP3ABC         CW    12 dB  22 WPM  CQ      2359Z", 70182, 3, kModeCw, "SP3ABC",
       "KO7SS-7-#", "2359"},
      // A name so long that it runs into the frequency.
      {"DX de VE2WU-#:1822.3  SQ9ABC  CW 5 dB 18 WPM CQ 0001Z", 18223, 1, kModeCw, "SQ9ABC", "VE2WU-#", "0001"},
      // CC Cluster and AR-Cluster: a locator or a state after the time.
      {"DX de W3LPL:      3795.0  SN0XYZ       loud in MD                     0102Z FM19", 37950, 2, kModeSsb, "SN0XYZ",
       "W3LPL", "0102"},
      {"DX de N2WQ:      28495.0  hf2abc       59 NJ                          1355Z NJ", 284950, 6, kModeSsb, "HF2ABC",
       "N2WQ", "1355"},
      // The mode named in the comment wins over the part of the band.
      {"DX de SP7ABC:     21150.0  SP7XYZ       SSB pse QSY                    1000Z", 211500, 5, kModeSsb, "SP7XYZ",
       "SP7ABC", "1000"},
      {"DX de OK1ABC:     14200.0  SO5ABC/P     cw up 1                        1001Z", 142000, 4, kModeCw, "SO5ABC/P",
       "OK1ABC", "1001"},
      // No time at all.
      {"DX de SP5ABC:     7011  SP2AAA", 70110, 3, kModeCw, "SP2AAA", "SP5ABC", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto spot = ParseSpotLine(c.line);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->tenthsKhz, c.tenths);
    EXPECT_EQ(spot->band, c.band);
    EXPECT_EQ(spot->mode, c.mode);
    EXPECT_EQ(spot->call, c.call);
    EXPECT_EQ(spot->spotter, c.spotter);
    EXPECT_EQ(spot->time, c.time);
  }
}

TEST(SpotLineTest, WhatIsNotASpotOfTheContestIsNothing) {
  for (const char* line : {
           "WWV de W0MU <18>:   SFI=70, A=4, K=1, No Storms -> No Storms",
           "WCY de DK0WCY-1 <16> : K=2 expK=2 A=8 R=20 SFI=70 SA=qui GMF=qui Au=no",
           "To ALL de SP5XYZ: SP contest today",
           "SP5XYZ de SP9ABC: hi Jan",
           "login: ",
           "SP5ABC de SK0MMR  2-Dec-2026 1234Z dxspider >",
           "DX de DL8LAS-#:   10136.0  SP9XYZ         FT8   -9 dB               1234Z",  // not a contest band
           "DX de DL8LAS-#:   14080.0  SP9XYZ         RTTY  12 dB  45 BPS  CQ    1234Z",  // not a contest mode
           "DX de DL8LAS-#:   50100.0  SP9XYZ         CW    12 dB  22 WPM  CQ    1234Z",
           "DX de SP5ABC:     abc.d  SP9XYZ       1234Z",
           "DX de SP5ABC:     14025.0  SP-9XYZ      1234Z",
           "DX de SP5ABC:     14025.0",
           "DX de : 14025.0 SP9XYZ 1234Z",
           "DX de SP5ABC      14025.0  SP9XYZ       1234Z",
           "DX de SP5ABC: 99999999999999999999.0 SP9XYZ 1234Z",
       })
    EXPECT_FALSE(ParseSpotLine(line)) << line;
  EXPECT_EQ(AnnouncementOf("To ALL de SP5XYZ: SP contest today"), "SP contest today");
  EXPECT_EQ(AnnouncementOf("DX de SP5ABC:     14025.0  SP9XYZ       1234Z"), "");
}

TEST(SpotBookTest, PolishCallsOnlyOnePerCallBandAndModeAgedAndBounded) {
  SpotBook book;
  const auto line = [](const char* text) { return *ParseSpotLine(text); };
  EXPECT_FALSE(AddSpot(book, line("DX de W3LPL: 14025.0 DL1ABC 1234Z"), 0)) << "scores nothing";
  EXPECT_TRUE(AddSpot(book, line("DX de W3LPL: 14025.0 SP9XYZ 1234Z"), 0));
  EXPECT_TRUE(AddSpot(book, line("DX de W3LPL: 14011.0 SP2AAA 1234Z"), 0));
  EXPECT_TRUE(AddSpot(book, line("DX de W3LPL: 14025.1 SP9XYZ 1236Z"), kMinuteMicros));  // moved a little
  EXPECT_TRUE(AddSpot(book, line("DX de W3LPL: 14250.0 SP9XYZ 1236Z"), kMinuteMicros));  // the same call on SSB
  EXPECT_TRUE(AddSpot(book, line("DX de W3LPL: 14025.1 SQ9AAA 1237Z"), kMinuteMicros));
  const auto cw = SpotsOn(book, 4, kModeCw);
  ASSERT_EQ(cw.size(), 3u);
  EXPECT_EQ(cw[0]->call, "SP2AAA");
  EXPECT_EQ(cw[1]->call, "SP9XYZ");  // 14025.1, then by call
  EXPECT_EQ(cw[1]->tenthsKhz, 140251);
  EXPECT_EQ(cw[2]->call, "SQ9AAA");
  EXPECT_EQ(SpotsOn(book, 4, kModeSsb).size(), 1u);

  // SP2AAA, last heard at 0, outlives its 15 minutes; SP9XYZ does not yet.
  EXPECT_FALSE(AgeSpots(book, 15 * kMinuteMicros));
  EXPECT_TRUE(AgeSpots(book, 15 * kMinuteMicros + 1));
  EXPECT_EQ(SpotsOn(book, 4, kModeCw).size(), 2u);

  book.capacity = 100;
  for (int i = 0; i < 1000; ++i)
    AddSpot(book, line(("DX de X: 7010.0 SP" + std::to_string(1000 + i) + "A 1234Z").c_str()),
            20 * kMinuteMicros + i);
  EXPECT_EQ(book.spots.size(), 100u);
  EXPECT_EQ(SpotsOn(book, 3, kModeCw).back()->call, "SP1999A") << "the newest stay";
}

}  // namespace
}  // namespace zelmor
