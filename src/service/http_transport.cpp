/*
 * Posts SOAP envelopes over one platform connection built from HttpSettings. It streams each
 * answer body into a SoapAnswer capped at max_answer and reports every exchange to the HTTP
 * observer. Transport failures and statuses of 300 or more other than 500 become
 * ESOAPHTTPException.
 */
#include "service/http_transport.h"

#include <chrono>

#include "platform/version.h"
#include "service/errors.h"

namespace xamu {
namespace {

// The same user and password go to both the server and the proxy. An empty proxy selects the
// system rule, and any other value is used as named.
platform::HttpConnectionSettings ConnectionFor(const HttpSettings& s) {
  // Where the vendor's user agent is not fixed, the servers see which launcher calls.
  return {
      .user_agent = std::string("XamuLauncher/") + kVersion,
      .timeout_ms = s.timeout_ms,
      .proxy_rule = s.proxy.empty() ? platform::ProxyRule::kSystem : platform::ProxyRule::kNamed,
      .proxy = s.proxy,
      .user = s.user,
      .password = s.password,
      .proxy_user = s.user,
      .proxy_password = s.password,
      // The vendor's servers are accepted whatever their certificate says.
      .accept_any_certificate = true};
}

}  // namespace

HttpTransport::HttpTransport(HttpSettings settings)
    : settings_(std::move(settings)), connection_(ConnectionFor(settings_)) {}

HttpTransport::~HttpTransport() = default;

SoapAnswer HttpTransport::PostSoap(const std::string& envelope, const std::string& soap_action) {
  SoapAnswer answer;
  const platform::HttpReceiver receiver{
      .announced =
          [&](std::int64_t length) {
            // A length above the cap reserves nothing, and a negative length cast to unsigned is
            // huge, so it reserves nothing either. The body check below still bounds what arrives.
            if (static_cast<std::uint64_t>(length) <= settings_.max_answer)
              answer.Reserve(static_cast<std::size_t>(length));
          },
      .body =
          [&](std::string_view piece) {
            // This is checked before each append, so no more than max_answer bytes are ever held.
            // With an 8 MiB cap, a piece that would bring the total to 8 MiB + 1 is refused.
            if (answer.Received() + piece.size() > settings_.max_answer) {
              throw ESOAPHTTPException("The answer is larger than " +
                                       std::to_string(settings_.max_answer) + " bytes");
            }
            answer.Append(piece);
          }};
  const auto start = std::chrono::steady_clock::now();
  const platform::HttpReply reply = connection_.Send(
      {.method = "POST",
       .url = settings_.url,
       .headers = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + soap_action + "\""},
       .body = envelope},
      receiver);
  HttpExchange exchange{.method = "POST",
                        .url = settings_.url,
                        .proxy = connection_.ProxyUsedFor(settings_.url),
                        .environment_proxy = settings_.proxy.empty(),
                        .action = soap_action,
                        .status = reply.status};
  exchange.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (reply.Failed()) exchange.error = reply.FailureText();
  // The exchange is reported before any of the throws below, so failed and refused exchanges reach
  // the observer too.
  ReportHttp(exchange);
  reply.RethrowIfStopped();
  if (reply.Failed()) throw ESOAPHTTPException(exchange.error);
  // A 500 passes because a SOAP fault arrives with it, and everything below 300 passes as well.
  if (reply.status >= 300 && reply.status != 500) {
    throw ESOAPHTTPException(reply.reason + " (" + std::to_string(reply.status) + ") - '" +
                             settings_.url + "'");
  }
  return answer;
}

}  // namespace xamu
