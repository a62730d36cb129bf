#include "logger/score_report/score_setting.h"

#include <algorithm>
#include <cctype>

namespace zelmor {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

ParsedScoreTarget ParseScoreUrl(std::string_view setting) {
  ParsedScoreTarget parsed;
  const std::size_t scheme = setting.find("://");
  const std::string name = scheme == std::string_view::npos ? "" : Lower(setting.substr(0, scheme));
  if (name != "http" && name != "https") {
    parsed.error = "not http:// or https://";
    return parsed;
  }
  const std::string_view rest = setting.substr(scheme + 3);
  const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  ScoreTarget& t = parsed.target;
  // The last '@' ends the user part: a password may hold an unencoded '@'.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    const std::size_t colon = userInfo.find(':');
    t.user = PercentDecoded(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) t.password = PercentDecoded(userInfo.substr(colon + 1));
    t.hasUser = true;
    authority.remove_prefix(at + 1);
  }
  if (authority.empty() || authority.front() == ':') {
    parsed.error = "names no host";
    return parsed;
  }
  for (const char c : authority)
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) {
      parsed.error = "a blank in the host";
      return parsed;
    }
  t.host = std::string(authority);
  std::string path(rest.substr(authorityEnd));
  if (path.empty()) path = "/";
  t.url = name + "://" + t.host + path;
  return parsed;
}

}  // namespace zelmor
