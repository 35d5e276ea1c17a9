#include "platform/system_proxy.h"

#include <cstdlib>

#include "platform/url.h"

namespace xamu::platform {
namespace {

std::string Variable(const char* lower, const char* upper) {
  for (const char* name : {lower, upper}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

std::string ProxyHostAndPort(const std::string& url) {
  const std::optional<UrlParts> parts = ParseUrl(url);
  if (!parts) return {};
  return parts->port.empty() ? parts->host : parts->host + ":" + parts->port;
}

std::optional<WinInetProxyInfo> QuerySystemProxy() {
  const std::string http = Variable("http_proxy", "HTTP_PROXY");
  const std::string https = Variable("https_proxy", "HTTPS_PROXY");
  WinInetProxyInfo info;
  if (http.empty() && https.empty()) return info;
  info.access_type = kInternetOpenTypeProxy;
  if (!http.empty()) info.proxy_list = "HTTP=" + ProxyHostAndPort(http);
  if (!https.empty()) {
    if (!info.proxy_list.empty()) info.proxy_list += ' ';
    info.proxy_list += "HTTPS=" + ProxyHostAndPort(https);
  }
  return info;
}

}  // namespace xamu::platform
