#include "logger/score_report/score_startup.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "lib/util/stopped_at_exit.h"
#include "logger/score_report/curl_library.h"
#include "logger/score_report/score_link.h"
#include "logger/score_report/score_post.h"
#include "logger/score_report/score_setting.h"

namespace zelmor {
namespace {

// 1-120, or 0 when the text is not such a number.
int ParseScoreSeconds(std::string_view text) {
  int seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > 120) return 0;
  return seconds;
}

// Posts through libcurl, loaded at the first post; a library that is
// missing is looked for again at the next one.
ScorePoster CurlPoster(ScoreTarget target) {
  return [target = std::move(target), curl = std::optional<CurlCalls>()](
             std::string_view xml, const std::atomic<bool>& giveUp, long totalMs) mutable -> std::string {
    std::string why;
    if (!curl) curl = LoadCurl(kCurlSoname, why);
    if (!curl) return why;
    ScorePostLimits limits;
    limits.totalMs = std::min(limits.totalMs, totalMs);
    limits.connectMs = std::min(limits.connectMs, totalMs);
    return PostScoreXml(*curl, target, xml, limits, giveUp);
  };
}

}  // namespace

std::string StartScoreReport(Logger& logger, const ScoreSettings& settings, std::function<void()> wake) {
  const char* url = settings.url;
  const char* seconds = settings.seconds;
  if (!url || !*url) return "";
  std::int64_t interval = kScorePostIntervalMicros;
  if (seconds && *seconds) {
    const int parsed = ParseScoreSeconds(seconds);
    if (parsed == 0) return std::string(kScoreSecondsSettingName) + ": not 1 to 120 seconds: " + seconds;
    interval = std::int64_t{parsed} * 1'000'000;
  }
  ParsedScoreTarget parsed = ParseScoreUrl(url);
  if (!parsed.error.empty()) return std::string(kScoreUrlSettingName) + ": " + parsed.error;
  if (settings.ca) parsed.target.caFile = settings.ca;
  const std::string host = parsed.target.host;
  std::shared_ptr<ScoreLink> link =
      ScoreLink::Start(CurlPoster(std::move(parsed.target)), logger.clock, std::move(wake), interval);
  link->followed.host = host;
  logger.ScoreStateText = "SCORE --";
  logger.scoreLink = StoppedAtExit(std::move(link));
  return "";
}

void PostFinalScore(Logger& logger, std::chrono::milliseconds patience) {
  if (logger.scoreLink) logger.scoreLink->Finish(SheetOf(logger), patience);
}

}  // namespace zelmor
