// Read by hand: libcurl, which reads addresses on Linux, is not part of the Windows build, and
// WinINet's InternetCrackUrlW names a default port where none is written.
#include <algorithm>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/url.h"

namespace xamu::platform {
namespace {

constexpr unsigned kLargestPort = 65535;

bool IsSchemeText(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  });
}

// With at most five characters the value stays under 100000, so it cannot overflow before the
// range check: "65535" passes, "65536" does not.
bool IsPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= kLargestPort;
}

}  // namespace

std::optional<UrlParts> ParseUrl(const std::string& url) {
  std::string_view rest = TrimWhitespace(url);
  UrlParts parts;
  parts.scheme = "http";
  // Only the text before "://" can be a scheme. Without it, http stays and the whole text is the
  // authority, so "proxy:3128" gives host "proxy" and port "3128".
  if (const std::size_t colon = rest.find("://"); colon != std::string_view::npos) {
    if (!IsSchemeText(rest.substr(0, colon))) return std::nullopt;
    parts.scheme = std::string(rest.substr(0, colon));
    for (char& c : parts.scheme) c = LowerAscii(c);
    rest.remove_prefix(colon + 3);
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' ends any credentials, so an '@' inside a password never reaches the host.
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
    rest.remove_prefix(at + 1);
  std::string_view port;
  // A bracketed IPv6 host keeps its brackets, and its own colons are never searched for a port.
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    parts.host = std::string(rest.substr(0, close + 1));
    rest.remove_prefix(close + 1);
    if (!rest.empty() && rest.front() != ':') return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
  } else {
    // With no colon, substr(0, npos) keeps the whole rest as the host and the port stays empty.
    const std::size_t colon = rest.rfind(':');
    parts.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  }
  if (parts.host.empty() || parts.host.find_first_of(" \t") != std::string::npos)
    return std::nullopt;
  // An empty port, as in "host:", is accepted and stored empty.
  if (!port.empty() && !IsPort(port)) return std::nullopt;
  parts.port = std::string(port);
  return parts;
}

}  // namespace xamu::platform
