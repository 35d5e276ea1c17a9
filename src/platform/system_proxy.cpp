// The proxy settings that the environment gives, and the WinINet list, the same on every
// system.
#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/system_proxy.h"
#include "platform/url.h"

namespace xamu::platform {
namespace {

// The lower-case name wins; the upper-case one is read only when the lower is unset or empty.
std::string Variable(const char* lower, const char* upper) {
  std::string value = EnvironmentValue(lower);
  return value.empty() ? EnvironmentValue(upper) : value;
}

}  // namespace

WinInetProxyInfo ProxyListOf(const std::string& http, const std::string& https) {
  WinInetProxyInfo info;
  // With neither proxy named, the result keeps its defaults: direct access and an empty list.
  if (http.empty() && https.empty()) return info;
  info.access_type = kInternetOpenTypeProxy;
  if (!http.empty()) info.proxy_list = "HTTP=" + http;
  if (!https.empty()) {
    if (!info.proxy_list.empty()) info.proxy_list += ' ';
    info.proxy_list += "HTTPS=" + https;
  }
  return info;
}

std::string ProxyHostAndPort(const std::string& url) {
  const std::optional<UrlParts> parts = ParseUrl(url);
  if (!parts) return {};
  return parts->port.empty() ? parts->host : parts->host + ":" + parts->port;
}

std::string EnvironmentProxyFor(const std::string& url) {
  const std::optional<UrlParts> parts = ParseUrl(url);
  if (!parts) return {};
  const std::string exceptions = Variable("no_proxy", "NO_PROXY");
  // Start may reach size(), so a trailing entry is still read; an unset variable gives one empty
  // entry, which matches nothing.
  for (std::size_t start = 0; start <= exceptions.size();) {
    const std::size_t comma = std::min(exceptions.find(',', start), exceptions.size());
    std::string_view entry =
        TrimWhitespace(std::string_view(exceptions).substr(start, comma - start));
    start = comma + 1;
    if (entry == "*") return {};
    // A leading dot is dropped, so ".example.com" and "example.com" behave alike.
    if (entry.starts_with('.')) entry.remove_prefix(1);
    const std::string_view host = parts->host;
    // A match is the whole host, or a suffix that follows a dot: "example.com" matches
    // "api.example.com" but not "badexample.com".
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
  // all_proxy serves when the scheme's own variable is unset, or when the scheme is neither http
  // nor https.
  if (proxy.empty()) proxy = Variable("all_proxy", "ALL_PROXY");
  // A proxy value that does not parse gives an empty result, the same as no proxy.
  return proxy.empty() ? std::string() : ProxyHostAndPort(proxy);
}

WinInetProxyInfo EnvironmentProxyList() {
  const std::string http = Variable("http_proxy", "HTTP_PROXY");
  const std::string https = Variable("https_proxy", "HTTPS_PROXY");
  // Each set value is cut to host:port first; one that does not parse becomes empty and is left
  // out of the list.
  return ProxyListOf(http.empty() ? http : ProxyHostAndPort(http),
                     https.empty() ? https : ProxyHostAndPort(https));
}

}  // namespace xamu::platform
