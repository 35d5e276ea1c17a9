#pragma once

#include <optional>
#include <string>

namespace xamu::platform {

// The parts of an address that the launcher, its tools and its HTTP connections read.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // an IPv6 address in brackets, as an address writes it: "[::1]"
  std::string port;    // its digits, without leading zeros; empty when the address gives none
  std::string target;  // the path and the query, as written; "/" when the address has neither
};

// Parses an absolute address (RFC 3986's authority form: credentials, host, port). A missing
// scheme is taken as http, as a proxy setting is often written. Empty when it is no address:
// no host, a host of other characters than a name or an address has, a port that is not a
// number up to 65535. The same on every system, so that a setting reads alike everywhere.
std::optional<UrlParts> ParseUrl(const std::string& url);

}  // namespace xamu::platform
