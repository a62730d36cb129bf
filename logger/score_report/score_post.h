#pragma once
// One post of the score to the board through libcurl, within time limits:
// the connection within a few seconds, the whole post within half a
// minute, and at once when asked to give up (the logger is ending).
#include <atomic>
#include <string>
#include <string_view>

#include "logger/score_report/curl_library.h"
#include "logger/score_report/score_setting.h"

namespace zelmor {

struct ScorePostLimits {
  long connectMs = 5000;
  long totalMs = 30'000;
  long maxRedirects = 3;
};

// Posts `xml` to the board; "" when it answered 2xx, else why not, short
// enough for the notice line ("HTTP 500", "Timeout was reached").
// `giveUp` ends the post early when it becomes true.
std::string PostScoreXml(const CurlCalls& curl, const ScoreTarget& target, std::string_view xml,
                         const ScorePostLimits& limits, const std::atomic<bool>& giveUp);

}  // namespace zelmor
