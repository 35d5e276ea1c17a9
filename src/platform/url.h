#pragma once

#include <optional>
#include <string>

namespace xamu::platform {

// The parts of an address that the launcher and its tools read for themselves.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // an IPv6 address in brackets, as an address writes it: "[::1]"
  std::string port;    // as written; empty when the address gives none
};

// Parses `url` (with libcurl's URL API on Linux); a missing scheme is taken as http, as a proxy
// setting is often written. Empty when it is no address.
std::optional<UrlParts> ParseUrl(const std::string& url);

}  // namespace xamu::platform
