#pragma once
// libcurl, loaded by its soname when a scoreboard is first posted to, so
// that a logger without ZELMOR_SCORE_URL never maps it nor what it pulls in
// (libssl, libcrypto). Only the score post uses it.
#include <curl/curl.h>

#include <optional>
#include <string>

namespace zelmor {

constexpr const char* kCurlSoname = "libcurl.so.4";

// The libcurl calls the score post makes.
struct CurlCalls {
  decltype(&::curl_global_init) globalInit;
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_perform) easyPerform;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_easy_strerror) easyStrerror;
  decltype(&::curl_slist_append) slistAppend;
  decltype(&::curl_slist_free_all) slistFreeAll;
};

// The calls of the library `soname`, set up for use; nothing and, in
// `why`, a reason short enough for the notice line when it is missing or
// not the libcurl expected. One thread.
std::optional<CurlCalls> LoadCurl(const char* soname, std::string& why);

}  // namespace zelmor
