#pragma once

#include <string>
#include <vector>

#include "support/set_environment.h"

// The variables through which the machine's proxy reaches a program: the proxy variables
// and those by which libproxy recognizes a desktop whose settings it reads. A test that
// talks to a loopback server drops them, so that a proxy of the machine running it cannot
// stand between.
namespace xamu::testing {

inline const std::vector<std::string>& SystemProxyVariables() {
  static const std::vector<std::string> names = {
      "http_proxy",       "HTTP_PROXY",          "https_proxy",     "HTTPS_PROXY",
      "all_proxy",        "ALL_PROXY",           "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID",
      "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "PX_CONFIG_ORDER"};
  return names;
}

inline void ForgetSystemProxy() {
  for (const std::string& name : SystemProxyVariables()) UnsetEnvironment(name);
}

}  // namespace xamu::testing
