// The HTTP connection on WinINet, run under Wine against probe_server.py on Linux:
//   http_connection_probe.exe http://127.0.0.1:PORT [--port-80] [--https https://127.0.0.1:P]
// --port-80 when a second probe_server.py listens on port 80 of 127.0.0.1, --https with the
// address of one that speaks https with a certificate no client trusts.
// Each check prints its line; the exit status is the number of checks that failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/http_connection.h"

namespace {

using namespace xamu::platform;

int failures = 0;

void Check(bool ok, const std::string& what, const std::string& detail = {}) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
              detail.c_str());
  if (!ok) ++failures;
}

// As probe_server.py's numbered().
std::string Numbered(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
  text.resize(size);
  return text;
}

struct Received {
  std::vector<std::string> pieces;
  std::int64_t announced = -1;
  bool announced_before_body = false;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;

  HttpReceiver Receiver() {
    return {.announced =
                [this](std::int64_t length) {
                  announced = length;
                  announced_before_body = pieces.empty();
                },
            .body = [this](std::string_view piece) { pieces.emplace_back(piece); },
            .progress = [this](std::int64_t total,
                               std::int64_t received) { progress.emplace_back(total, received); }};
  }
  std::string Body() const {
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    return whole;
  }
};

HttpConnectionSettings Direct(long timeout_ms = 30'000) {
  return {.user_agent = "XamuProbe/1", .timeout_ms = timeout_ms, .proxy_rule = ProxyRule::kDirect};
}

// A proxy is asked for "http://host/..." or, as Wine's WinINet writes it, "http://host:80/...":
// the same address.
std::string WithoutDefaultPort(std::string text) {
  if (const std::size_t at = text.find(":80/"); at != std::string::npos) text.erase(at, 3);
  return text;
}

std::string Get(HttpConnection& connection, const std::string& url,
                HttpReply* reply_out = nullptr) {
  Received received;
  const HttpReply reply = connection.Send({.url = url}, received.Receiver());
  if (reply_out != nullptr) *reply_out = reply;
  return reply.Failed() ? "(failed: " + reply.FailureText() + ")" : received.Body();
}

void PostInPieces(const std::string& server) {
  const std::string request_body = Numbered(200'000);
  const std::string answer = Numbered(std::size_t{3} << 20);
  HttpConnection connection(Direct());
  Received received;
  const HttpReply reply = connection.Send(
      {.method = "POST",
       .url = server + "/soap",
       .headers = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:x#a\""},
       .body = request_body},
      received.Receiver());
  Check(!reply.Failed(), "POST succeeds", reply.FailureText());
  Check(reply.status == 200 && reply.reason == "OK", "POST status and reason",
        std::to_string(reply.status) + " " + reply.reason);
  Check(reply.length == static_cast<std::int64_t>(answer.size()), "POST announced length",
        std::to_string(reply.length));
  Check(received.announced == reply.length && received.announced_before_body,
        "length announced before the first piece");
  Check(received.pieces.size() > 1, "answer handed on in pieces",
        std::to_string(received.pieces.size()) + " pieces");
  Check(received.Body() == answer, "answer whole and in order");
  const std::string last = Get(connection, server + "/last");
  std::printf("---- what the server saw of the POST:\n%s\n----\n", last.c_str());
  Check(last.find("Content-Type: text/xml; charset=utf-8") != std::string::npos,
        "Content-Type sent");
  Check(last.find("SOAPAction: \"urn:x#a\"") != std::string::npos, "SOAPAction sent");
  Check(last.find("User-Agent: XamuProbe/1") != std::string::npos, "User-Agent sent");
  Check(last.find("Expect:") == std::string::npos, "no Expect header");
  Check(last.find("body 200000 ") != std::string::npos, "request body arrived whole");
}

// As the program download asks: its own Cache-Control, on a connection of its own.
void DownloadHeaders(const std::string& server) {
  HttpConnectionSettings settings = Direct();
  settings.keep_connection = false;
  HttpConnection connection(settings);
  Received received;
  const HttpReply reply = connection.Send(
      {.url = server + "/status/200", .headers = {"Cache-Control: no-store"}}, received.Receiver());
  Check(!reply.Failed() && received.Body() == "why 200", "a GET with headers of its own");
  const std::string last = Get(connection, server + "/last");
  std::printf("---- what the server saw of the GET:\n%s\n----\n", last.c_str());
  Check(last.find("Cache-Control: no-store") != std::string::npos, "Cache-Control no-store sent");
  Check(last.find("Connection: close") != std::string::npos, "the connection closed after it");
  Check(last.find("Connection: Keep-Alive") == std::string::npos, "and not kept alive");
}

void Statuses(const std::string& server) {
  const struct {
    int status;
    const char* reason;
  } cases[] = {{404, "Not Found"}, {500, "Internal Server Error"}, {503, "Service Unavailable"}};
  HttpConnection connection(Direct());
  for (const auto& c : cases) {
    HttpReply reply;
    const std::string body =
        Get(connection, server + "/status/" + std::to_string(c.status), &reply);
    Check(!reply.Failed() && reply.status == c.status && reply.reason == c.reason &&
              body == "why " + std::to_string(c.status),
          "status " + std::to_string(c.status) + " with its reason and body",
          std::to_string(reply.status) + " '" + reply.reason + "' " + body);
  }
}

void TimeOut(const std::string& server) {
  HttpConnection connection(Direct(2'000));
  const auto start = std::chrono::steady_clock::now();
  const HttpReply reply = connection.Send({.url = server + "/silent"}, {});
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Check(reply.Failed() && !reply.error.empty() && waited < 5.5, "a silent server is left",
        reply.error + ", after " + std::to_string(waited) + " s");
  Received received;
  const HttpReply trickle =
      HttpConnection(Direct(2'000)).Send({.url = server + "/trickle"}, received.Receiver());
  Check(!trickle.Failed() && received.Body() == std::string(1'600, 'x'),
        "a server that keeps sending is not cut", trickle.FailureText());
}

void Progress(const std::string& server) {
  const std::string file = Numbered(std::size_t{2} << 20);
  HttpConnection connection(Direct());
  Received received;
  const HttpReply reply = connection.Send({.url = server + "/file"}, received.Receiver());
  Check(!reply.Failed() && received.Body() == file, "GET of a file", reply.FailureText());
  bool ordered = !received.progress.empty();
  std::int64_t before = 0;
  for (const auto& [total, so_far] : received.progress) {
    if (total == 0 && so_far == 0) continue;
    ordered = ordered && total == static_cast<std::int64_t>(file.size()) && so_far >= before;
    before = so_far;
  }
  Check(ordered && received.progress.size() > 2 &&
            received.progress.back().second == static_cast<std::int64_t>(file.size()),
        "progress up to the whole", std::to_string(received.progress.size()) + " reports");
}

void KeptConnection(const std::string& server) {
  for (const bool keep : {true, false}) {
    HttpConnectionSettings settings = Direct();
    settings.keep_connection = keep;
    HttpConnection connection(settings);
    std::set<std::string> ports;
    for (int i = 0; i < 3; ++i) ports.insert(Get(connection, server + "/port"));
    Check(ports.size() == (keep ? 1u : 3u),
          keep ? "a kept connection serves every request" : "each request on its own connection",
          std::to_string(ports.size()) + " connections");
  }
}

void ReceiverFailure(const std::string& server) {
  struct Enough : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  HttpConnection connection(Direct());
  const HttpReply stopped =
      connection.Send({.url = server + "/file"},
                      {.body = [](std::string_view) -> void { throw Enough("enough"); }});
  bool rethrown = false;
  try {
    stopped.RethrowIfStopped();
  } catch (const Enough&) {
    rethrown = true;
  }
  Check(stopped.Failed() && stopped.FailureText() == "enough" && rethrown,
        "what a receiver raises comes back as itself");
  Check(Get(connection, server + "/status/200") == "why 200", "the connection serves again");
}

void Failures(const std::string& server) {
  const HttpReply refused = HttpConnection(Direct()).Send({.url = "http://127.0.0.1:9/"}, {});
  Check(refused.Failed() && refused.status == 0 && !refused.error.empty(),
        "a refused connection fails in WinINet's words", refused.error);
  HttpReply cut;
  HttpConnection connection(Direct());
  Get(connection, server + "/short", &cut);
  Check(cut.Failed(), "an answer shorter than announced fails", cut.error);
  const HttpReply bad = connection.Send({.url = "ftp://127.0.0.1/"}, {});
  Check(bad.Failed(), "another scheme fails", bad.error);
}

void Redirects(const std::string& server) {
  HttpConnectionSettings follow = Direct();
  follow.follow_redirects = true;
  HttpConnection following(follow);
  HttpReply reply;
  const std::string body = Get(following, server + "/redirect", &reply);
  Check(reply.status == 200 && body == "why 200", "a redirect followed when asked",
        std::to_string(reply.status) + " " + body);
  HttpConnection staying(Direct());
  Get(staying, server + "/redirect", &reply);
  Check(reply.status == 302, "a redirect not followed otherwise", std::to_string(reply.status));
}

void Credentials(const std::string& server, const std::string& proxy) {
  HttpConnectionSettings settings = Direct();
  settings.user = "usuario";
  settings.password = "clave";
  HttpConnection connection(settings);
  HttpReply reply;
  const std::string body = Get(connection, server + "/auth", &reply);
  Check(reply.status == 200 && body == "Basic dXN1YXJpbzpjbGF2ZQ==",
        "the server's credentials at its challenge", std::to_string(reply.status) + " " + body);

  HttpConnectionSettings through = Direct();
  through.proxy_rule = ProxyRule::kNamed;
  through.proxy = proxy.substr(proxy.find("//") + 2);
  through.proxy_user = "usuario";
  through.proxy_password = "clave";
  HttpConnection proxied(through);
  const std::string answer =
      WithoutDefaultPort(Get(proxied, "http://xamu.invalid/auth/Programas/x.exe", &reply));
  Check(reply.status == 200 &&
            answer == "proxied http://xamu.invalid/auth/Programas/x.exe Basic dXN1YXJpbzpjbGF2ZQ==",
        "through a named proxy with its credentials", std::to_string(reply.status) + " " + answer);
  Check(proxied.ProxyUsedFor("http://xamu.invalid/") == through.proxy, "the named proxy traced");
}

// Wine's WinINet takes the system's proxy from http_proxy where Windows reads the internet
// settings: what this checks is the list read back for the traces, as Wine fills it.
void SystemProxy(const std::string& server) {
  const std::string proxy = server.substr(server.find("//") + 2);
  _putenv_s("http_proxy", server.c_str());
  HttpConnection connection({.user_agent = "XamuProbe/1", .timeout_ms = 30'000});
  _putenv_s("http_proxy", "");
  const std::string answer =
      WithoutDefaultPort(Get(connection, "http://xamu.invalid/Programas/XamuWEB.exe"));
  Check(answer.starts_with("proxied http://xamu.invalid/Programas/XamuWEB.exe"),
        "the system's proxy taken", answer);
  Check(connection.ProxyUsedFor("http://xamu.invalid/") == proxy, "the system's proxy traced",
        connection.ProxyUsedFor("http://xamu.invalid/"));
}

// A certificate for another name, signed by itself. Refused first: Wine's WinINet remembers for
// the rest of the process that a server's certificate was taken once.
void Certificates(const std::string& https) {
  HttpReply reply;
  HttpConnection checking(Direct());
  Get(checking, https + "/status/200", &reply);
  Check(reply.Failed() && reply.status == 0, "a certificate no one trusts refused", reply.error);
  HttpConnectionSettings trusting = Direct();
  trusting.accept_any_certificate = true;
  HttpConnection accepting(trusting);
  const std::string body = Get(accepting, https + "/status/200", &reply);
  Check(reply.status == 200 && body == "why 200", "and taken when any is", body);
}

void ProxyWithoutPort() {
  for (const char* named : {"127.0.0.1", "127.0.0.1:"}) {
    HttpConnectionSettings settings = Direct();
    settings.proxy_rule = ProxyRule::kNamed;
    settings.proxy = named;
    HttpConnection connection(settings);
    const std::string answer =
        WithoutDefaultPort(Get(connection, "http://xamu.invalid/Programas/XamuWEB.exe"));
    Check(answer.starts_with("proxied http://xamu.invalid/Programas/XamuWEB.exe"),
          std::string("a proxy named \"") + named + "\" is reached on port 80", answer);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s http://127.0.0.1:PORT [--port-80] [--https URL]\n", argv[0]);
    return 255;
  }
  const std::string server = argv[1];
  PostInPieces(server);
  DownloadHeaders(server);
  Statuses(server);
  TimeOut(server);
  Progress(server);
  KeptConnection(server);
  ReceiverFailure(server);
  Failures(server);
  Redirects(server);
  Credentials(server, server);
  SystemProxy(server);
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--port-80") ProxyWithoutPort();
    if (std::string(argv[i]) == "--https" && i + 1 < argc) Certificates(argv[++i]);
  }
  std::printf("%d failed\n", failures);
  return failures;
}
