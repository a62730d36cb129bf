#pragma once
// ZELMOR_SCORE_URL: where the claimed score is posted,
// http(s)://[USER:PASSWORD@]HOST[:PORT]/PATH. The user and password are
// taken out of the address: they go as Basic authentication, and the
// address shown or handed on never carries them.
#include <string>
#include <string_view>

namespace zelmor {

constexpr std::string_view kScoreUrlSettingName = "ZELMOR_SCORE_URL";

struct ScoreTarget {
  std::string url;       // the address without user and password
  std::string host;      // HOST[:PORT], for the notice line
  std::string user;      // percent-decoded; empty: ~/.netrc may give them
  std::string password;  // percent-decoded
  bool hasUser = false;  // the address named a user (even an empty one)
  std::string caFile;    // certificates that vouch for the board; empty: the system's
};

struct ParsedScoreTarget {
  ScoreTarget target;
  std::string error;  // empty when the setting can be used
};

ParsedScoreTarget ParseScoreUrl(std::string_view setting);

// %XX sequences decoded; a malformed one is kept as it stands.
std::string PercentDecoded(std::string_view text);

}  // namespace zelmor
