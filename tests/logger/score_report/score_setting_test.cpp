#include "logger/score_report/score_setting.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

struct UrlCase {
  const char* setting;
  const char* url;
  const char* host;
  const char* user;
  const char* password;
  bool hasUser;
};

TEST(ScoreUrl, TakesUserAndPasswordOutOfTheAddress) {
  const UrlCase cases[] = {
      {"http://board.example/post", "http://board.example/post", "board.example", "", "", false},
      {"https://board.example:8443/a/b?x=1", "https://board.example:8443/a/b?x=1", "board.example:8443", "", "", false},
      {"http://sp9abc:s3cret@127.0.0.1:8080/postxml/", "http://127.0.0.1:8080/postxml/", "127.0.0.1:8080", "sp9abc",
       "s3cret", true},
      {"HTTP://u@host", "http://host/", "host", "u", "", true},
      // Encoded characters are decoded; the last '@' ends the user part.
      {"http://us%65r:p%40ss%3Aw@host/x", "http://host/x", "host", "user", "p@ss:w", true},
      {"http://user:p@ss@host/x", "http://host/x", "host", "user", "p@ss", true},
      {"http://user:100%zz@host/", "http://host/", "host", "user", "100%zz", true},
  };
  for (const UrlCase& c : cases) {
    const ParsedScoreTarget parsed = ParseScoreUrl(c.setting);
    EXPECT_EQ(parsed.error, "") << c.setting;
    EXPECT_EQ(parsed.target.url, c.url) << c.setting;
    EXPECT_EQ(parsed.target.host, c.host) << c.setting;
    EXPECT_EQ(parsed.target.user, c.user) << c.setting;
    EXPECT_EQ(parsed.target.password, c.password) << c.setting;
    EXPECT_EQ(parsed.target.hasUser, c.hasUser) << c.setting;
  }
}

TEST(ScoreUrl, RefusesWhatNamesNoBoard) {
  EXPECT_EQ(ParseScoreUrl("ftp://host/x").error, "not http:// or https://");
  EXPECT_EQ(ParseScoreUrl("board.example/post").error, "not http:// or https://");
  EXPECT_EQ(ParseScoreUrl("http:///post").error, "names no host");
  EXPECT_EQ(ParseScoreUrl("http://user:pw@/post").error, "names no host");
  EXPECT_EQ(ParseScoreUrl("http://bo ard/post").error, "a blank in the host");
}

TEST(ScoreUrl, ThePasswordIsInNoTextTheScreenMayShow) {
  const ParsedScoreTarget parsed = ParseScoreUrl("https://sp9abc:hunter2@board.example/p");
  EXPECT_EQ(parsed.target.url.find("hunter2"), std::string::npos);
  EXPECT_EQ(parsed.target.host.find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace zelmor
