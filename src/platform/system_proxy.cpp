#include "platform/system_proxy.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <proxy.h>

#include "platform/ascii_text.h"
#include "platform/environment.h"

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

std::string EnvironmentProxyFor(const std::string& url) {
  const std::optional<UrlParts> parts = ParseUrl(url);
  if (!parts) return {};
  const std::string exceptions = Variable("no_proxy", "NO_PROXY");
  for (std::size_t start = 0; start <= exceptions.size();) {
    const std::size_t comma = std::min(exceptions.find(',', start), exceptions.size());
    std::string_view entry =
        TrimWhitespace(std::string_view(exceptions).substr(start, comma - start));
    start = comma + 1;
    if (entry == "*") return {};
    if (entry.starts_with('.')) entry.remove_prefix(1);
    const std::string_view host = parts->host;
    if (!entry.empty() &&
        (EqualsIgnoringCase(host, entry) ||
         (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
          EqualsIgnoringCase(host.substr(host.size() - entry.size()), entry)))) {
      return {};
    }
  }
  std::string proxy;
  if (parts->scheme == "https") {
    proxy = Variable("https_proxy", "HTTPS_PROXY");
  } else if (parts->scheme == "http") {
    // In lower case only, as libcurl reads it: a CGI program gets HTTP_PROXY from a request.
    proxy = EnvironmentValue("http_proxy");
  }
  if (proxy.empty()) proxy = Variable("all_proxy", "ALL_PROXY");
  return proxy.empty() ? std::string() : ProxyHostAndPort(proxy);
}

std::optional<WinInetProxyInfo> QuerySystemProxy(const std::string& url) {
  // One factory for the process, never freed: freeing it unloads the PAC runner while the
  // threads of its JavaScript engine still run.
  static pxProxyFactory* const factory = px_proxy_factory_new();
  const std::unique_ptr<char*, decltype(&px_proxy_factory_free_proxies)> proxies(
      factory ? px_proxy_factory_get_proxies(factory, url.c_str()) : nullptr,
      &px_proxy_factory_free_proxies);
  if (!proxies || proxies.get()[0] == nullptr) return EnvironmentProxyList();
  // libproxy lists the proxies to try in order; the settings hold one, the first.
  const std::string first = proxies.get()[0];
  WinInetProxyInfo info;
  if (StartsWithIgnoringCase(first, "http://")) {
    const std::string address = ProxyHostAndPort(first);
    if (!address.empty()) {
      info.access_type = kInternetOpenTypeProxy;
      info.proxy_list = "HTTP=" + address;
    }
  }
  return info;
}

WinInetProxyInfo EnvironmentProxyList() {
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
