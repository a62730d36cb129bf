#include "logger/score_report/score_post.h"

#include <memory>

#include "logger/core/version.h"

namespace zelmor {
namespace {

// The board's answer is not read: a 2xx status says it took the score.
std::size_t DiscardAnswer(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Called by libcurl while it waits, also while it connects: non-zero ends
// the post.
int GiveUpWhenAsked(void* giveUp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(giveUp)->load() ? 1 : 0;
}

}  // namespace

std::string PostScoreXml(const CurlCalls& curl, const ScoreTarget& target, std::string_view xml,
                         const ScorePostLimits& limits, const std::atomic<bool>& giveUp) {
  std::unique_ptr<CURL, decltype(curl.easyCleanup)> easy(curl.easyInit(), curl.easyCleanup);
  if (!easy) return "libcurl cannot start a post";
  std::unique_ptr<curl_slist, decltype(curl.slistFreeAll)> headers(
      curl.slistAppend(nullptr, "Content-Type: text/xml"), curl.slistFreeAll);
  char error[CURL_ERROR_SIZE] = {};
  const std::string agent = "ZELMOR/" + std::string(FileVersionText);
  CURL* h = easy.get();
  curl.easySetopt(h, CURLOPT_URL, target.url.c_str());
  curl.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easySetopt(h, CURLOPT_MAXREDIRS, limits.maxRedirects);
  // A board that moved keeps getting a POST, not a GET without the score.
  curl.easySetopt(h, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  curl.easySetopt(h, CURLOPT_POST, 1L);
  curl.easySetopt(h, CURLOPT_POSTFIELDS, xml.data());
  curl.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(xml.size()));
  curl.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl.easySetopt(h, CURLOPT_USERAGENT, agent.c_str());
  // Threads: no signals for the time limits (the entry line owns them).
  curl.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
  curl.easySetopt(h, CURLOPT_TIMEOUT_MS, limits.totalMs);
  curl.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  curl.easySetopt(h, CURLOPT_XFERINFOFUNCTION, &GiveUpWhenAsked);
  curl.easySetopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&giveUp));
  curl.easySetopt(h, CURLOPT_WRITEFUNCTION, &DiscardAnswer);
  curl.easySetopt(h, CURLOPT_ERRORBUFFER, error);
  if (!target.caFile.empty()) curl.easySetopt(h, CURLOPT_CAINFO, target.caFile.c_str());
  if (target.hasUser) {
    curl.easySetopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl.easySetopt(h, CURLOPT_USERNAME, target.user.c_str());
    curl.easySetopt(h, CURLOPT_PASSWORD, target.password.c_str());
  } else {
    // ~/.netrc may name the board's machine with its login.
    curl.easySetopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
  }
  const CURLcode done = curl.easyPerform(h);
  if (done != CURLE_OK) {
    if (done == CURLE_ABORTED_BY_CALLBACK) return "given up at quit";
    return error[0] ? std::string(error) : std::string(curl.easyStrerror(done));
  }
  long status = 0;
  curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return "HTTP " + std::to_string(status);
  return "";
}

}  // namespace zelmor
