#include <windows.h>
#include <wininet.h>

#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/http_connection.h"
#include "platform/outcome.h"
#include "platform/proxy_option_win.h"
#include "platform/url.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

// The answer is read in pieces as large as libcurl's on Linux.
constexpr DWORD kPieceSize = 100 * 1024;

struct InternetCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// The system's text for an error: WinINet's own (12001 to 12175) from wininet.dll's message
// table, the rest from the system's. A server's own words, when WinINet has them, follow.
std::string ErrorText(DWORD code) {
  if (code < INTERNET_ERROR_BASE || code > INTERNET_ERROR_LAST)
    return Outcome::FromSystemError(static_cast<int>(code)).Reason();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      GetModuleHandleW(L"wininet.dll"), code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? Narrow(std::wstring_view(text, length))
                                  : "Internet error " + std::to_string(code);
  LocalFree(text);
  reason = std::string(TrimBlanksAndControls(std::string_view(reason)));
  if (reason.ends_with('.')) reason.pop_back();
  if (code == ERROR_INTERNET_EXTENDED_ERROR) {
    DWORD server_error = 0;
    DWORD size = 0;
    InternetGetLastResponseInfoW(&server_error, nullptr, &size);
    std::wstring words(size + 1, L'\0');
    DWORD room = size + 1;  // the terminator's place too, which the length may leave out
    if (size > 0 && InternetGetLastResponseInfoW(&server_error, words.data(), &room)) {
      size = room;
      words.resize(size);
      reason += ": " + std::string(TrimBlanksAndControls(std::string_view(Narrow(words))));
    }
  }
  return reason;
}

void Fail(HttpReply& reply, DWORD code) {
  reply.error = reply.detail = ErrorText(code);
}

bool SetNumber(HINTERNET handle, DWORD option, DWORD value) {
  return InternetSetOptionW(handle, option, &value, sizeof value);
}

bool SetText(HINTERNET handle, DWORD option, const std::string& value) {
  std::wstring wide = Wide(value);
  return InternetSetOptionW(handle, option, wide.data(), static_cast<DWORD>(wide.size()));
}

// Each is one of silence: a receive time-out bounds a single read, not the transfer. Set on
// every handle: Windows passes a session's on to its requests, Wine does not.
void SetTimeOuts(HINTERNET handle, long timeout_ms) {
  if (timeout_ms <= 0) return;
  const auto ms = static_cast<DWORD>(timeout_ms);
  SetNumber(handle, INTERNET_OPTION_CONNECT_TIMEOUT, ms);
  SetNumber(handle, INTERNET_OPTION_SEND_TIMEOUT, ms);
  SetNumber(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, ms);
}

// A header of the answer as text; none when it has no such header.
std::optional<std::wstring> QueryText(HINTERNET request, DWORD what) {
  DWORD size = 0;
  if (HttpQueryInfoW(request, what, nullptr, &size, nullptr) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!HttpQueryInfoW(request, what, text.data(), &size, nullptr)) return std::nullopt;
  text.resize(size / sizeof(wchar_t));
  return text;
}

// The "host:port" WinINet is to reach a proxy at: one named without a port goes to 80.
std::string ProxyWithPort(const std::string& proxy) {
  const std::optional<UrlParts> parts = ParseUrl(proxy);
  if (!parts) return proxy;  // WinINet's own words about it, at the first request
  return parts->host + ":" + (parts->port.empty() ? std::to_string(kHttpDefaultPort) : parts->port);
}

// The proxy a list of the internet settings names for `scheme`: its "scheme=host:port"
// entry, else the one entry without a scheme (one proxy for every protocol).
std::string ProxyOfList(std::string_view list, std::string_view scheme) {
  std::string any;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find_first_of(" ;"), list.size());
    const std::string_view entry = list.substr(0, end);
    list.remove_prefix(std::min(end + 1, list.size()));
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (any.empty()) any = entry;
    } else if (EqualsIgnoringCase(entry.substr(0, equals), scheme)) {
      return std::string(entry.substr(equals + 1));
    }
  }
  return any;
}

}  // namespace

struct HttpConnection::Handles {
  InternetHandle session;
  DWORD session_error = 0;
  // The server of the last request, and which one it is: a request to the same one reuses
  // it and the connection WinINet keeps open to it.
  InternetHandle server;
  std::string server_key;
};

HttpConnection::HttpConnection(HttpConnectionSettings settings)
    : settings_(std::move(settings)), handles_(std::make_unique<Handles>()) {
  DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
  std::wstring proxy;
  if (settings_.proxy_rule == ProxyRule::kDirect) {
    access = INTERNET_OPEN_TYPE_DIRECT;
  } else if (settings_.proxy_rule == ProxyRule::kNamed) {
    access = INTERNET_OPEN_TYPE_PROXY;
    proxy = Wide(ProxyWithPort(settings_.proxy));
  }
  const std::wstring agent = Wide(settings_.user_agent);
  handles_->session.reset(
      InternetOpenW(agent.c_str(), access, proxy.empty() ? nullptr : proxy.c_str(), nullptr, 0));
  if (!handles_->session) {
    handles_->session_error = GetLastError();
    return;
  }
  SetTimeOuts(handles_->session.get(), settings_.timeout_ms);
}

HttpConnection::~HttpConnection() = default;

HttpReply HttpConnection::Send(const HttpRequest& request, const HttpReceiver& receiver) {
  HttpReply reply;
  if (!handles_->session) {
    Fail(reply, handles_->session_error);
    return reply;
  }
  const std::optional<UrlParts> url = ParseUrl(request.url);
  if (!url) {
    Fail(reply, ERROR_INTERNET_INVALID_URL);
    return reply;
  }
  const bool https = url->scheme == "https";
  if (!https && url->scheme != "http") {
    Fail(reply, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return reply;
  }
  const INTERNET_PORT port =
      url->port.empty() ? (https ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT)
                        : static_cast<INTERNET_PORT>(std::stoi(url->port));
  // WinINet takes an IPv6 address without the brackets of an address.
  const std::string host = url->host.starts_with('[') && url->host.ends_with(']')
                               ? url->host.substr(1, url->host.size() - 2)
                               : url->host;
  const std::string key = url->scheme + "://" + host + ":" + std::to_string(port);
  if (!handles_->server || handles_->server_key != key) {
    handles_->server.reset();
    handles_->server.reset(InternetConnectW(handles_->session.get(), Wide(host).c_str(), port,
                                            nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!handles_->server) {
      Fail(reply, GetLastError());
      return reply;
    }
    handles_->server_key = key;
  }

  // Never from or into the cache, and no cookies kept: each request reaches the server as
  // it is, as libcurl sends it.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                INTERNET_FLAG_NO_UI;
  if (settings_.keep_connection) flags |= INTERNET_FLAG_KEEP_CONNECTION;
  if (https) flags |= INTERNET_FLAG_SECURE;
  if (https && settings_.accept_any_certificate) {
    flags |= INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID;
  }
  flags |= settings_.follow_redirects
               ? INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS
               : INTERNET_FLAG_NO_AUTO_REDIRECT;
  const std::wstring method = Wide(request.method);
  const std::wstring target = Wide(url->target);
  const InternetHandle handle(HttpOpenRequestW(
      handles_->server.get(), method.c_str(), target.c_str(), nullptr, nullptr, nullptr, flags, 0));
  if (!handle) {
    Fail(reply, GetLastError());
    return reply;
  }
  HINTERNET req = handle.get();
  SetTimeOuts(req, settings_.timeout_ms);
  if (https && settings_.accept_any_certificate) {
    DWORD security = 0;
    DWORD size = sizeof security;
    InternetQueryOptionW(req, INTERNET_OPTION_SECURITY_FLAGS, &security, &size);
    SetNumber(req, INTERNET_OPTION_SECURITY_FLAGS,
              security | SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_REVOCATION |
                  SECURITY_FLAG_IGNORE_WRONG_USAGE | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                  SECURITY_FLAG_IGNORE_CERT_DATE_INVALID);
  }
  // WinINet answers a challenge with these itself, in the strongest scheme offered.
  if (!settings_.user.empty()) SetText(req, INTERNET_OPTION_USERNAME, settings_.user);
  if (!settings_.password.empty()) SetText(req, INTERNET_OPTION_PASSWORD, settings_.password);
  if (!settings_.proxy_user.empty())
    SetText(req, INTERNET_OPTION_PROXY_USERNAME, settings_.proxy_user);
  if (!settings_.proxy_password.empty())
    SetText(req, INTERNET_OPTION_PROXY_PASSWORD, settings_.proxy_password);

  std::string headers;
  for (const std::string& header : request.headers) headers += header + "\r\n";
  // Without it, WinINet keeps the connection in its own pool past this one's end.
  if (!settings_.keep_connection) headers += "Connection: close\r\n";
  const std::wstring wide_headers = Wide(headers);
  if (request.body.size() > MAXDWORD) {
    Fail(reply, ERROR_NOT_ENOUGH_MEMORY);
    return reply;
  }
  if (!HttpSendRequestW(req, wide_headers.empty() ? nullptr : wide_headers.c_str(),
                        static_cast<DWORD>(wide_headers.size()),
                        const_cast<char*>(request.body.data()),
                        static_cast<DWORD>(request.body.size()))) {
    Fail(reply, GetLastError());
    return reply;
  }

  DWORD status = 0;
  DWORD size = sizeof status;
  if (HttpQueryInfoW(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                     nullptr)) {
    reply.status = static_cast<long>(status);
  }
  if (const std::optional<std::wstring> reason = QueryText(req, HTTP_QUERY_STATUS_TEXT))
    reply.reason = Narrow(*reason);
  if (const std::optional<std::wstring> length = QueryText(req, HTTP_QUERY_CONTENT_LENGTH)) {
    const std::string digits = Narrow(*length);
    std::int64_t value = -1;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc())
      reply.length = value;
  }

  std::vector<char> piece(kPieceSize);
  std::int64_t received = 0;
  try {
    if (receiver.progress) receiver.progress(std::max<std::int64_t>(reply.length, 0), 0);
    for (;;) {
      DWORD read = 0;
      if (!InternetReadFile(req, piece.data(), kPieceSize, &read)) {
        Fail(reply, GetLastError());
        break;
      }
      if (read == 0) break;
      if (received == 0 && receiver.announced && reply.length >= 0)
        receiver.announced(reply.length);
      received += read;
      if (receiver.body) receiver.body(std::string_view(piece.data(), read));
      if (receiver.progress) receiver.progress(std::max<std::int64_t>(reply.length, 0), received);
    }
  } catch (...) {
    reply.stopped_by = std::current_exception();
    return reply;
  }
  // A connection closed without a byte is no answer, but WinINet returns it as one: with no
  // status (Wine), or as an answer of HTTP/0.9, which has no status line, with status 200
  // (Windows). Either is a transport failure, as libcurl reports it.
  const std::optional<std::wstring> version = QueryText(req, HTTP_QUERY_VERSION);
  const bool status_line = reply.status != 0 && version && version->starts_with(L"HTTP/1");
  if (!reply.Failed() && received == 0 && !status_line) {
    reply.status = 0;
    reply.error = reply.detail = "Empty reply from server";
  }
  // WinINet ends an answer cut short as if it were whole.
  if (!reply.Failed() && reply.length >= 0 && received < reply.length) {
    reply.error = reply.detail = "The connection closed after " + std::to_string(received) +
                                 " of the " + std::to_string(reply.length) +
                                 " bytes the answer announced";
  }
  return reply;
}

std::string HttpConnection::ProxyUsedFor(const std::string& url) const {
  switch (settings_.proxy_rule) {
    case ProxyRule::kDirect:
      return {};
    case ProxyRule::kNamed:
      return settings_.proxy;
    case ProxyRule::kSystem:
      break;
  }
  const std::optional<UrlParts> parts = ParseUrl(url);
  if (!handles_->session || !parts) return {};
  const std::optional<WinInetProxyInfo> info = QueryProxyOption(handles_->session.get());
  if (!info || info->access_type != INTERNET_OPEN_TYPE_PROXY) return {};
  const std::string proxy = ProxyOfList(info->proxy_list, parts->scheme);
  return proxy.empty() ? std::string() : ProxyWithPort(proxy);
}

}  // namespace xamu::platform
