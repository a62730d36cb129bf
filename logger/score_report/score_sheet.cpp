#include "logger/score_report/score_sheet.h"

#include "logger/core/bands.h"
#include "logger/core/score.h"

namespace zelmor {
namespace {

// "160", "80 " ... as the boards write a band: no blanks.
std::string BoardBand(int band) {
  std::string text(kBandTexts[static_cast<std::size_t>(band)]);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ModeCategory(const std::string& mode) {
  if (mode == "CW") return "CW";
  if (mode == "SSB") return "SSB";
  return "MIXED";
}

// A single-band entry names its band: the one its QSOs are on, else the
// entry line's.
std::string BandsCategory(const std::string& stationClass, const ScoreInfo& score) {
  if (stationClass != "SOSB") return "ALL";
  int band = score.currentBand;
  for (int b = 1; b <= kBandCount; ++b)
    if (score.bands[static_cast<std::size_t>(b)].qsos > 0) band = b;
  return band >= 1 && band <= kBandCount ? BoardBand(band) + "M" : "ALL";
}

}  // namespace

std::string PowerCategory(int watts) {
  if (watts >= 1 && watts <= 5) return "QRP";
  if (watts >= 6 && watts <= 100) return "LOW";
  if (watts >= 101 && watts <= 10000) return "HIGH";
  return "";
}

ScoreSheet SheetOf(Logger& logger) {
  const ScoreInfo score = TallyScore(logger, logger.table.NextRecord - 1);
  const ContestData& c = logger.contest;
  ScoreSheet sheet;
  sheet.contest = kBoardContestName;
  sheet.call = c.OwnCall;
  sheet.ops = logger.printLog.OperatorsText.empty() ? c.OwnCall : logger.printLog.OperatorsText;
  sheet.club = logger.printLog.ClubText;
  const bool multiOp = c.StationClass == "MOMB";
  sheet.category = {multiOp ? "MULTI-OP" : "SINGLE-OP",
                    BandsCategory(c.StationClass, score),
                    ModeCategory(c.ModeCategory),
                    PowerCategory(logger.printLog.PowerWatts),
                    logger.cluster ? "ASSISTED" : "NON-ASSISTED",
                    multiOp ? "UNLIMITED" : "ONE"};
  sheet.total = {"total", score.qsos, score.multipliers, score.points};
  for (int b = 1; b <= kBandCount; ++b) {
    const ScoreInfo::Band& band = score.bands[static_cast<std::size_t>(b)];
    if (band.qsos > 0) sheet.bands.push_back({BoardBand(b), band.qsos, band.multipliers, band.points});
  }
  sheet.score = static_cast<std::int64_t>(score.multipliers) * score.points;
  return sheet;
}

}  // namespace zelmor
