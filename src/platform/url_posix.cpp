/*
 * Parses an address with libcurl's URL API. The whole text goes into one CURLU handle, which
 * guesses a missing scheme and accepts schemes libcurl cannot fetch. The scheme, host and port are
 * then read back one at a time, and the deleter frees the handle on every return.
 */
#include "platform/url.h"

#include <curl/curl.h>

#include <memory>

namespace xamu::platform {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The part, or empty when the address has none.
std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // No default-port flag is passed, so a port that is not written fails here. Any failed or null
  // read therefore gives an empty string.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string value(text);
  curl_free(text);
  return value;
}

}  // namespace

std::optional<UrlParts> ParseUrl(const std::string& url) {
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                              CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  return UrlParts{Part(parsed.get(), CURLUPART_SCHEME), Part(parsed.get(), CURLUPART_HOST),
                  Part(parsed.get(), CURLUPART_PORT)};
}

}  // namespace xamu::platform
