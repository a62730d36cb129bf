#pragma once
// Posting the claimed score to a public scoreboard: started once the
// contest is loaded, the final score posted at quit.
#include <chrono>
#include <functional>
#include <string>

#include "logger/keyer/logger.h"

namespace zelmor {

// The interval between posts in seconds, 1-120, for tests that cannot wait
// two minutes; unset: two minutes.
constexpr std::string_view kScoreSecondsSettingName = "ZELMOR_SCORE_SECONDS";

// At quit the board gets this long for the final score, then the logger
// ends regardless.
constexpr std::chrono::milliseconds kFinalScorePatience{3000};

// The settings of the scoreboard, as the environment gives them (each may
// be null).
struct ScoreSettings {
  const char* url = nullptr;      // ZELMOR_SCORE_URL
  const char* ca = nullptr;       // ZELMOR_SCORE_CA: certificates that vouch for the board
  const char* seconds = nullptr;  // ZELMOR_SCORE_SECONDS
};

// With ZELMOR_SCORE_URL set: the board's thread started (libcurl is loaded
// by it, on the first post). Returns a notice naming the setting when it
// cannot be used (the logger logs on without posting), or "". `wake` wakes
// the main thread's key wait.
std::string StartScoreReport(Logger& logger, const ScoreSettings& settings, std::function<void()> wake);

// The final score to the board, waiting at most `patience`. Nothing without
// a board.
void PostFinalScore(Logger& logger, std::chrono::milliseconds patience = kFinalScorePatience);

}  // namespace zelmor
