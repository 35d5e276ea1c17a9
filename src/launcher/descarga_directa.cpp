#include "launcher/descarga_directa.h"

#include <chrono>

#include "encoding/compresion.h"
#include "platform/http_connection.h"
#include "service/http_trace.h"

namespace xamu {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.9.2.1) Gecko/20100122 firefox/3.6.1";
constexpr long kTiempoLecturaMs = 60'000;
// Progress more often than this would only be repainted, not seen.
constexpr auto kIntervaloProgreso = std::chrono::milliseconds(100);

// The settings' proxy as "host:port", or the host alone to be reached on HTTP's port. A port
// that is no number fails the download even without a host, as each value is applied alone.
std::string ProxyAddress(const ProxyValues& valores) {
  const std::string& port = valores.port;
  if (port.empty()) return valores.host;
  long value = 0;
  try {
    std::size_t used = 0;
    value = std::stol(port, &used);
    if (used != port.size()) throw std::invalid_argument(port);
  } catch (const std::exception&) {
    throw EIdHTTPProtocolException("'" + port + "' is not a valid integer value");
  }
  if (valores.host.empty()) return "";
  // An IPv6 address names its port after brackets, so that its own colons stay its own.
  const bool ipv6 = valores.host.find(':') != std::string::npos && !valores.host.starts_with('[');
  return (ipv6 ? "[" + valores.host + "]" : valores.host) + ":" + std::to_string(value);
}

}  // namespace

void DescargarDirecto(const std::string& url, const ServiceSettings& settings, MemoryStream& buffer,
                      const ProgresoDescarga& progreso) {
  // Only the settings' proxy, never one from the environment.
  const ProxyValues valores = TrimmedProxy(settings);
  const std::string proxy = ProxyAddress(valores);
  platform::HttpConnection connection({
      .user_agent = kUserAgent,
      // The read time-out is the longest silence, not the whole transfer's time.
      .timeout_ms = kTiempoLecturaMs,
      .proxy_rule = proxy.empty() ? platform::ProxyRule::kDirect : platform::ProxyRule::kNamed,
      .proxy = proxy,
      .proxy_user = valores.user,
      .proxy_password = valores.password,
      .follow_redirects = true,
      .keep_connection = false,
  });

  std::size_t recibidos = 0;
  bool comenzada = false;
  std::chrono::steady_clock::time_point ultimo{};
  const platform::HttpReceiver receiver{
      .body =
          [&](std::string_view piece) {
            // Nothing larger is ever decompressed or stored as it is.
            if (recibidos + piece.size() > kDecompressionLimit) {
              throw EIdHTTPProtocolException("the answer is larger than " +
                                             DecompressionLimitText());
            }
            buffer.Write(piece.data(), piece.size());
            recibidos += piece.size();
          },
      .progress =
          [&](std::int64_t total, std::int64_t ahora) {
            if (!comenzada && (total > 0 || ahora > 0)) {
              comenzada = true;
              if (progreso.WorkBegin) progreso.WorkBegin(total);
            }
            const auto now = std::chrono::steady_clock::now();
            if (comenzada && progreso.Work &&
                (now - ultimo >= kIntervaloProgreso || ahora == total)) {
              ultimo = now;
              progreso.Work(ahora);
            }
          }};

  const auto start = std::chrono::steady_clock::now();
  const platform::HttpReply reply =
      connection.Send({.url = url, .headers = {"Cache-Control: no-store"}}, receiver);
  HttpExchange exchange{.method = "GET", .url = url, .proxy = valores.host, .status = reply.status};
  exchange.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (reply.stopped_by) {
    exchange.error = reply.FailureText();
  } else if (reply.Failed()) {
    exchange.error = reply.error;
  }
  ReportHttp(exchange);
  reply.RethrowIfStopped();
  if (reply.Failed()) throw EIdHTTPProtocolException(reply.error);
  if (reply.status < 200 || reply.status >= 300) {
    throw EIdHTTPProtocolException("HTTP/1.1 " + std::to_string(reply.status));
  }
  // A body that is not the length the server said is no file, whatever the transfer reported.
  if (reply.length >= 0 && static_cast<std::uint64_t>(reply.length) != recibidos) {
    throw EIdHTTPProtocolException("received " + std::to_string(recibidos) + " of the " +
                                   std::to_string(reply.length) + " bytes the server announced");
  }
  if (progreso.WorkEnd) progreso.WorkEnd();
}

}  // namespace xamu
