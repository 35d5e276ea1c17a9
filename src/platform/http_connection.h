#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// HTTP, for the service clients and the program download alike: libcurl on Linux, WinINet
// on Windows. A connection is used on one thread at a time; nothing of it is shared.
namespace xamu::platform {

// Which proxy the requests go through.
enum class ProxyRule {
  kSystem,  // the system's own handling: the environment's variables with libcurl, the
            // internet settings with WinINet
  kDirect,  // none: straight to the server
  kNamed,   // HttpConnectionSettings::proxy
};

// Fixed for the life of a connection.
struct HttpConnectionSettings {
  std::string user_agent{};
  // For connecting, and the longest silence while sending or receiving: a long transfer that
  // keeps moving is not cut. 0 leaves the system's own.
  long timeout_ms = 0;
  ProxyRule proxy_rule = ProxyRule::kSystem;
  // "host:port" of an HTTP proxy. One named without a port ("host", or "host:" as the
  // settings leave it) is reached on HTTP's port, 80, as a Windows client reaches it.
  std::string proxy{};
  // Credentials, each offered when the server or the proxy asks for them, in the strongest
  // scheme it offers; empty sets none.
  std::string user{};
  std::string password{};
  std::string proxy_user{};
  std::string proxy_password{};
  // true: over https, the server's certificate is taken whatever its name, dates, issuer or
  // revocation say.
  bool accept_any_certificate = false;
  bool follow_redirects = false;
  // false: every request on a connection of its own, closed once its answer is in.
  bool keep_connection = true;
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url{};
  // "Name: value" each, beside those the connection writes itself (Host, User-Agent,
  // Content-Length, and the stack's own).
  std::vector<std::string> headers{};
  // Sent whole right after the headers, never held back for a "100 Continue".
  std::string_view body{};
};

// Where an answer goes as it arrives, on the thread that sends. Each may raise: the transfer
// stops there, and Send returns what was raised in HttpReply::stopped_by.
struct HttpReceiver {
  // The length the final answer announces, before its first piece; not called when it
  // announces none or has no body.
  std::function<void(std::int64_t length)> announced{};
  std::function<void(std::string_view piece)> body{};
  // The bytes of the body so far and the announced total (0 when unknown): after each
  // piece at least, and possibly between pieces and before the first.
  std::function<void(std::int64_t total, std::int64_t received)> progress{};
};

// How an exchange ended.
struct HttpReply {
  long status = 0;           // the final answer's status; 0 when none came
  std::string reason{};      // its status line's reason phrase
  std::int64_t length = -1;  // the length it announced; -1 for none
  // Why the transfer failed, in the HTTP stack's words: `error` its text for the kind of
  // failure, `detail` the fuller one where it gives one (else the same). Empty when the
  // transfer succeeded, whatever the status.
  std::string error{};
  std::string detail{};
  // What a receiver raised, which stopped the transfer.
  std::exception_ptr stopped_by{};

  bool Failed() const { return stopped_by || !error.empty(); }
  // For a trace: the text of what stopped the transfer, else the detailed error.
  std::string FailureText() const;
  void RethrowIfStopped() const {
    if (stopped_by) std::rethrow_exception(stopped_by);
  }
};

class HttpConnection {
 public:
  explicit HttpConnection(HttpConnectionSettings settings);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // One exchange, on the connection kept open from the last one when it can serve (unless
  // keep_connection is false). Every failure of the exchange is in the reply, not raised.
  // An http or https address only.
  HttpReply Send(const HttpRequest& request, const HttpReceiver& receiver);

  // The proxy a request for `url` goes through, "host:port" (a named one as it was given);
  // empty for none. For the traces: under ProxyRule::kSystem the HTTP stack decides on its
  // own, and this is what it decides by.
  std::string ProxyUsedFor(const std::string& url) const;

 private:
  HttpConnectionSettings settings_;
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// The port of a proxy named without one.
inline constexpr long kHttpDefaultPort = 80;

}  // namespace xamu::platform
