#include "platform/system_proxy.h"

#include <dlfcn.h>
#include <glob.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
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

// The WinINet list naming these "host:port" proxies; direct access when neither is named.
WinInetProxyInfo ProxyList(const std::string& http, const std::string& https) {
  WinInetProxyInfo info;
  if (http.empty() && https.empty()) return info;
  info.access_type = kInternetOpenTypeProxy;
  if (!http.empty()) info.proxy_list = "HTTP=" + http;
  if (!https.empty()) {
    if (!info.proxy_list.empty()) info.proxy_list += ' ';
    info.proxy_list += "HTTPS=" + https;
  }
  return info;
}

// `url` with its scheme replaced by `scheme` ("https://host/x" as "http://host/x").
std::string WithScheme(const std::string& url, std::string_view scheme) {
  const std::size_t colon = url.find("://");
  return std::string(scheme) + (colon == std::string::npos ? "://" + url : url.substr(colon));
}

// What the desktop answers for `url`: the "host:port" of its first proxy when that is an
// HTTP proxy, empty for a direct answer or another kind; none when it gives no answer.
std::optional<std::string> DesktopHttpProxy(pxProxyFactory* factory, const std::string& url) {
  const std::unique_ptr<char*, decltype(&px_proxy_factory_free_proxies)> proxies(
      factory ? px_proxy_factory_get_proxies(factory, url.c_str()) : nullptr,
      &px_proxy_factory_free_proxies);
  if (!proxies || proxies.get()[0] == nullptr) return std::nullopt;
  // libproxy lists the proxies to try in order; the settings hold one, the first.
  const std::string first = proxies.get()[0];
  return StartsWithIgnoringCase(first, "http://") ? ProxyHostAndPort(first) : std::string();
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

namespace {

// libproxy loads each module twice: a first pass keeps only the PAC runners whose engine
// the program itself already links, and unloads the others with their engine, which the
// second pass then loads again. Holding the runners from before (never unloaded) makes
// the two passes share one load of the engine (JavaScriptCore: the factory took 18 to 28 ms
// with two loads, 10 ms with one).
void HoldPacRunners() {
  Dl_info library{};
  if (dladdr(reinterpret_cast<void*>(&px_proxy_factory_new), &library) == 0 ||
      library.dli_fname == nullptr) {
    return;
  }
  const std::string folder = std::filesystem::path(library.dli_fname).parent_path().string();
  glob_t runners{};
  if (glob((folder + "/libproxy/*/modules/pacrunner_*.so").c_str(), 0, nullptr, &runners) == 0) {
    for (std::size_t i = 0; i < runners.gl_pathc; ++i) {
      // Kept for the life of the process, as the factory keeps them; no handle to close.
      (void)dlopen(runners.gl_pathv[i], RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    }
  }
  globfree(&runners);
}

// One factory for the process, made on a thread of its own at the first call and never
// freed: freeing it unloads the PAC runner while the threads of its JavaScript engine still
// run. Its future is never destroyed either, so that the factory stays reachable to the end
// (a static future would be destroyed at exit, and the leak checkers would report it).
const std::shared_future<pxProxyFactory*>& Factory() {
  static const auto* const factory =
      new std::shared_future<pxProxyFactory*>(std::async(std::launch::async, [] {
                                                HoldPacRunners();
                                                return px_proxy_factory_new();
                                              }).share());
  return *factory;
}

}  // namespace

void PrepareSystemProxy() {
  (void)Factory();
}

std::optional<WinInetProxyInfo> QuerySystemProxy(const std::string& url) {
  pxProxyFactory* const factory = Factory().get();
  // WinINet answers one list for every protocol, and the settings take their defaults from
  // its HTTP= entry whatever the service's scheme; the desktop answers per address, so it
  // is asked for the service's address in each form.
  const std::optional<std::string> http = DesktopHttpProxy(factory, WithScheme(url, "http"));
  const std::optional<std::string> https = DesktopHttpProxy(factory, WithScheme(url, "https"));
  if (!http || !https) return EnvironmentProxyList();
  return ProxyList(*http, *https);
}

WinInetProxyInfo EnvironmentProxyList() {
  const std::string http = Variable("http_proxy", "HTTP_PROXY");
  const std::string https = Variable("https_proxy", "HTTPS_PROXY");
  return ProxyList(http.empty() ? http : ProxyHostAndPort(http),
                   https.empty() ? https : ProxyHostAndPort(https));
}

}  // namespace xamu::platform
