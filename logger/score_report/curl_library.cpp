#include "logger/score_report/curl_library.h"

#include "lib/console/loaded_library.h"

namespace zelmor {

std::optional<CurlCalls> LoadCurl(const char* soname, std::string& why) {
  std::optional<LoadedLibrary> library = LoadedLibrary::Open(soname, why);
  if (!library) return std::nullopt;
  CurlCalls calls{};
  library->Resolve("curl_global_init", calls.globalInit);
  library->Resolve("curl_easy_init", calls.easyInit);
  library->Resolve("curl_easy_setopt", calls.easySetopt);
  library->Resolve("curl_easy_perform", calls.easyPerform);
  library->Resolve("curl_easy_getinfo", calls.easyGetinfo);
  library->Resolve("curl_easy_cleanup", calls.easyCleanup);
  library->Resolve("curl_easy_strerror", calls.easyStrerror);
  library->Resolve("curl_slist_append", calls.slistAppend);
  library->Resolve("curl_slist_free_all", calls.slistFreeAll);
  if (!library->Complete(why)) return std::nullopt;
  if (calls.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    why = std::string(soname) + " cannot be set up";
    return std::nullopt;
  }
  return calls;
}

}  // namespace zelmor
