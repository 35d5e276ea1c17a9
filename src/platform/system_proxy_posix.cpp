#include "platform/system_proxy.h"

#include <dlfcn.h>
#include <glob.h>

#include <filesystem>
#include <future>
#include <memory>

#include <proxy.h>

#include "platform/ascii_text.h"

namespace xamu::platform {
namespace {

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
  return ProxyListOf(*http, *https);
}

}  // namespace xamu::platform
