#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xamu::platform {

inline constexpr std::uint32_t kInternetOpenTypeDirect = 1;
inline constexpr std::uint32_t kInternetOpenTypeProxy = 3;

// The system's proxy settings as the WinInet proxy query answers them.
struct WinInetProxyInfo {
  std::uint32_t access_type = kInternetOpenTypeDirect;
  std::string proxy_list;  // "HTTP=host:port HTTPS=host:port"
};

// Starts recognizing the system's proxy settings on a thread of its own, where that takes
// long enough to matter (on Linux, libproxy's modules, a PAC engine among them, take tens of
// milliseconds to load), so that the first QuerySystemProxy finds them ready; nothing on
// Windows, whose internet settings answer at once. Optional; any thread may call, any number
// of times.
void PrepareSystemProxy();

// The system's proxies for `url`. On Windows, the internet settings' own answer
// (InternetQueryOptionW, INTERNET_OPTION_PROXY, without a connection handle): the access
// type and the proxy list as WinINet writes it, for every address alike; empty when the
// settings cannot be read. On Linux, the desktop's proxies through libproxy: GNOME's or
// KDE's settings, a PAC file or WPAD, else the environment. As WinINet lists a proxy per
// protocol, the answer is the list of the HTTP proxies asked for `url` in its http: form
// ("HTTP=") and in its https: form ("HTTPS="), credentials stripped; a direct answer, or a
// kind of proxy the service clients cannot use, names none. Without libproxy's answer, the
// environment's list (EnvironmentProxyList). The desktop is recognized once per process,
// at the first query.
std::optional<WinInetProxyInfo> QuerySystemProxy(const std::string& url);

// The WinINet list naming these "host:port" proxies ("HTTP=a:1 HTTPS=b:2"), each left out
// when empty; direct access when neither is named.
WinInetProxyInfo ProxyListOf(const std::string& http, const std::string& https);

// From http_proxy/HTTP_PROXY and https_proxy/HTTPS_PROXY: a named proxy listing those that
// are set (scheme, credentials and path stripped), else direct access.
WinInetProxyInfo EnvironmentProxyList();

// The proxy that libcurl takes from the environment for `url`, as "host:port" (never the
// credentials), by its rules: http_proxy for http (lower case only), https_proxy or
// HTTPS_PROXY for https, else all_proxy or ALL_PROXY; none for a host no_proxy or NO_PROXY
// names (or "*"). Empty when there is none.
std::string EnvironmentProxyFor(const std::string& url);

// "http://user:pw@host:8080/" -> "host:8080", "http://[::1]:3128" -> "[::1]:3128"; empty
// for what is no address.
std::string ProxyHostAndPort(const std::string& url);

}  // namespace xamu::platform
