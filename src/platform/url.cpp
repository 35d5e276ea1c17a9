#include "platform/url.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii_text.h"

namespace xamu::platform {
namespace {

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsHexDigit(char c) {
  return IsDigit(c) || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f');
}
constexpr int HexValue(char c) {
  return IsDigit(c) ? c - '0' : LowerAscii(c) - 'a' + 10;
}

// RFC 3986: a letter, then letters, digits, "+", "-" and ".".
bool IsScheme(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text[0])) return false;
  for (const char c : text) {
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// A name or an IPv4 address: what DNS and the hosts file hold, and names beyond ASCII (an
// internationalised name, looked up as the resolver takes it). What would end or confuse
// a host in an address, or in a request line, is refused.
bool IsHostName(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    if (ascii && !IsAsciiLetter(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_' && c != '~')
      return false;
  }
  return true;
}

// What stands between the brackets: hexadecimal groups, colons, a dotted IPv4 tail, and a
// zone ("%25eth0", or "%eth0" as written by hand).
bool IsIpv6Literal(std::string_view text) {
  const std::size_t zone = text.find('%');
  const std::string_view address = text.substr(0, zone);
  if (address.find(':') == std::string_view::npos) return false;
  for (const char c : address) {
    if (!IsHexDigit(c) && c != ':' && c != '.') return false;
  }
  return zone == std::string_view::npos ||
         IsHostName(text.substr(zone + 1).starts_with("25") ? text.substr(zone + 3)
                                                            : text.substr(zone + 1));
}

// With each "%XX" replaced by its byte; none when a "%" is not followed by two hexadecimal
// digits.
std::optional<std::string> Decoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2]))
      return std::nullopt;
    bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return bytes;
}

// The port's digits without leading zeros, as a number is written; none past 65535.
std::optional<std::string> Port(std::string_view digits) {
  if (digits.empty()) return std::string();
  unsigned long value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return std::to_string(value);
}

}  // namespace

std::optional<UrlParts> ParseUrl(const std::string& url) {
  // A space or a control character is in no address (a request line would end at it).
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return std::nullopt;
  }
  std::string_view rest = url;
  UrlParts parts;
  parts.scheme = "http";
  // "scheme:" and its slashes (one to three, as typed); without them, "host:port".
  if (const std::size_t colon = rest.find(':');
      colon != std::string_view::npos && rest.substr(colon + 1).starts_with('/')) {
    if (!IsScheme(rest.substr(0, colon))) return std::nullopt;
    parts.scheme.assign(rest.substr(0, colon));
    for (char& c : parts.scheme) c = LowerAscii(c);
    rest.remove_prefix(colon + 1);
    for (int slash = 0; slash < 3 && rest.starts_with('/'); ++slash) rest.remove_prefix(1);
  }
  const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authority_end);
  std::string_view target = rest.substr(authority_end);
  target = target.substr(0, target.find('#'));
  parts.target = target.starts_with('/') ? std::string(target) : "/" + std::string(target);

  // Credentials end at the last "@": one in a password is often left unencoded.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || !IsIpv6Literal(authority.substr(1, close - 1)))
      return std::nullopt;
    parts.host.assign(authority.substr(0, close + 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else {
    const std::size_t colon = authority.find(':');
    std::optional<std::string> host = Decoded(authority.substr(0, colon));
    if (!host || !IsHostName(*host)) return std::nullopt;
    parts.host = std::move(*host);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  std::optional<std::string> digits = Port(port);
  if (!digits) return std::nullopt;
  parts.port = std::move(*digits);
  return parts;
}

}  // namespace xamu::platform
