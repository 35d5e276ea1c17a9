// The HTTP connection over real loopback HTTP, against support/http_test_server.py: a Linux
// program, reached from Wine by the Windows build as from Linux, so that libcurl and WinINet
// are held to the same checks.
#include "platform/http_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>

#include "support/service_process.h"

namespace xamu::platform {
namespace {

using testing::ServiceProcess;

// The server, started with `args`; none when it cannot listen (on port 80, taken).
std::unique_ptr<ServiceProcess> StartServer(const std::vector<std::string>& args = {}) {
  std::vector<std::string> all = {XAMU_HTTP_TEST_SERVER};
  all.insert(all.end(), args.begin(), args.end());
  auto server = std::make_unique<ServiceProcess>(XAMU_PYTHON, all);
  if (!server->FirstLine().starts_with("listening on ")) return nullptr;
  return server;
}

// Its address, "http://127.0.0.1:PORT" or "https://...".
std::string AddressOf(const ServiceProcess& server) {
  return server.FirstLine().substr(std::string("listening on ").size());
}

const std::string& Server() {
  static const std::unique_ptr<ServiceProcess> server = StartServer();
  static const std::string address = server ? AddressOf(*server) : "";
  return address;
}

// As http_test_server.py's numbered(): where a piece was cut shows, and so do pieces joined
// out of order.
std::string Numbered(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
  text.resize(size);
  return text;
}

// The pieces of an answer as they were handed over, and the progress reported.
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
  return {.user_agent = "XamuTest/1", .timeout_ms = timeout_ms, .proxy_rule = ProxyRule::kDirect};
}

// The body of a GET, or why it failed.
std::string Get(HttpConnection& connection, const std::string& url, HttpReply* reply = nullptr) {
  Received received;
  const HttpReply answer = connection.Send({.url = url}, received.Receiver());
  if (reply != nullptr) *reply = answer;
  return answer.Failed() ? "(failed: " + answer.FailureText() + ")" : received.Body();
}

// A proxy is asked for "http://host/..." or, as Wine's WinINet writes it, "http://host:80/...":
// the same address.
std::string WithoutDefaultPort(std::string text) {
  if (const std::size_t at = text.find(":80/"); at != std::string::npos) text.erase(at, 3);
  return text;
}

class HttpConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Server().empty()) << "http_test_server.py did not start"; }
};

TEST_F(HttpConnectionTest, APostIsAnsweredInPiecesWithItsStatusAndReason) {
  // Large enough for libcurl to wait for a 100 Continue, were it let.
  const std::string request_body = Numbered(std::size_t{2} << 20);
  const std::string answer = Numbered(std::size_t{3} << 20);
  HttpConnection connection(Direct());
  Received received;
  const HttpReply reply = connection.Send(
      {.method = "POST",
       .url = Server() + "/soap",
       .headers = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:x#a\""},
       .body = request_body},
      received.Receiver());
  ASSERT_FALSE(reply.Failed()) << reply.FailureText();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.reason, "OK");
  EXPECT_EQ(reply.length, static_cast<std::int64_t>(answer.size()));
  EXPECT_EQ(received.announced, static_cast<std::int64_t>(answer.size()));
  EXPECT_TRUE(received.announced_before_body);
  EXPECT_GT(received.pieces.size(), 1u) << "the answer was held whole before it was handed on";
  EXPECT_EQ(received.Body(), answer);

  const std::string seen = Get(connection, Server() + "/last");
  EXPECT_NE(seen.find("\nContent-Type: text/xml; charset=utf-8\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nSOAPAction: \"urn:x#a\"\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nUser-Agent: XamuTest/1\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nContent-Length: 2097152\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\nExpect:"), std::string::npos) << "the body waited for a 100 Continue";
  EXPECT_NE(seen.find("\nbody 2097152 b'0,1,2,3,"), std::string::npos) << seen;
}

// The program download's request: a header of its own, on a connection of its own.
TEST_F(HttpConnectionTest, AGetCarriesItsHeadersAndAFreshConnectionIsNotKeptAlive) {
  HttpConnectionSettings settings = Direct();
  settings.keep_connection = false;
  HttpConnection connection(settings);
  Received received;
  const HttpReply reply =
      connection.Send({.url = Server() + "/status/200", .headers = {"Cache-Control: no-store"}},
                      received.Receiver());
  EXPECT_FALSE(reply.Failed()) << reply.FailureText();
  EXPECT_EQ(received.Body(), "why 200");
  const std::string seen = Get(connection, Server() + "/last");
  EXPECT_NE(seen.find("GET /status/200\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nCache-Control: no-store\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\nConnection: Keep-Alive"), std::string::npos) << seen;
}

TEST_F(HttpConnectionTest, AnErrorStatusComesWithItsReasonAndBodyAndIsNoFailure) {
  const struct {
    int status;
    const char* reason;
  } cases[] = {{404, "Not Found"}, {500, "Internal Server Error"}, {503, "Service Unavailable"}};
  HttpConnection connection(Direct());
  for (const auto& c : cases) {
    HttpReply reply;
    const std::string body =
        Get(connection, Server() + "/status/" + std::to_string(c.status), &reply);
    EXPECT_FALSE(reply.Failed()) << reply.FailureText();
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.reason, c.reason);
    EXPECT_EQ(body, "why " + std::to_string(c.status));
  }
}

// The time-out is one of silence: a server that says nothing (for six seconds) is left after
// it, one that keeps sending (a hundred bytes every fifth of a second for three) is not.
TEST_F(HttpConnectionTest, ASilentServerIsLeftAfterTheTimeOutAndATrickleIsNot) {
  HttpConnection connection(Direct(2'000));
  const auto start = std::chrono::steady_clock::now();
  const HttpReply reply = connection.Send({.url = Server() + "/silent"}, {});
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(reply.Failed());
  EXPECT_FALSE(reply.error.empty());
  EXPECT_LT(waited, std::chrono::milliseconds(5'500));

  HttpConnection trickling(Direct(2'000));
  Received received;
  const HttpReply trickle = trickling.Send({.url = Server() + "/trickle"}, received.Receiver());
  EXPECT_FALSE(trickle.Failed()) << trickle.FailureText();
  EXPECT_EQ(received.Body(), std::string(1'600, 'x'));
}

TEST_F(HttpConnectionTest, AGetReportsItsProgressUpToTheWhole) {
  const std::string file = Numbered(std::size_t{2} << 20);
  HttpConnection connection(Direct());
  Received received;
  const HttpReply reply = connection.Send({.url = Server() + "/file"}, received.Receiver());
  ASSERT_FALSE(reply.Failed()) << reply.FailureText();
  EXPECT_EQ(received.Body(), file);
  ASSERT_FALSE(received.progress.empty());
  std::int64_t before = 0;
  for (const auto& [total, so_far] : received.progress) {
    if (so_far == 0 && total == 0) continue;  // before the answer's headers
    EXPECT_EQ(total, static_cast<std::int64_t>(file.size()));
    EXPECT_GE(so_far, before);
    before = so_far;
  }
  EXPECT_EQ(received.progress.back().second, static_cast<std::int64_t>(file.size()));
  EXPECT_GT(received.progress.size(), 2u);
}

// Kept, a connection serves the next requests; not kept, each has a connection of its own.
TEST_F(HttpConnectionTest, TheConnectionIsKeptBetweenRequestsOnlyWhenAskedTo) {
  for (const bool keep : {true, false}) {
    HttpConnectionSettings settings = Direct();
    settings.keep_connection = keep;
    HttpConnection connection(settings);
    std::set<std::string> client_ports;
    for (int i = 0; i < 3; ++i) client_ports.insert(Get(connection, Server() + "/port"));
    EXPECT_EQ(client_ports.size(), keep ? 1u : 3u) << (keep ? "kept" : "not kept");
  }
}

// What a receiver raises stops the transfer and comes back as itself; the connection then
// serves the next request.
TEST_F(HttpConnectionTest, WhatAReceiverRaisesStopsTheTransferAndTheConnectionServesAgain) {
  struct Enough : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  HttpConnection connection(Direct());
  std::size_t taken = 0;
  const HttpReply stopped =
      connection.Send({.url = Server() + "/file"}, {.body = [&](std::string_view piece) {
                        taken += piece.size();
                        throw Enough("enough");
                      }});
  EXPECT_TRUE(stopped.Failed());
  EXPECT_EQ(stopped.FailureText(), "enough");
  EXPECT_THROW(stopped.RethrowIfStopped(), Enough);
  EXPECT_LT(taken, std::size_t{2} << 20);
  EXPECT_EQ(Get(connection, Server() + "/status/200"), "why 200");
}

TEST_F(HttpConnectionTest, FailuresAreInTheStacksWords) {
  HttpConnection connection(Direct());
  // Port 9, discard, has no server on loopback.
  const HttpReply refused = connection.Send({.url = "http://127.0.0.1:9/"}, {});
  EXPECT_TRUE(refused.Failed());
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());
  EXPECT_FALSE(refused.detail.empty());
  EXPECT_FALSE(refused.stopped_by);
  // An answer that ends before the length it announced.
  HttpReply cut;
  Get(connection, Server() + "/short", &cut);
  EXPECT_TRUE(cut.Failed());
  EXPECT_FALSE(cut.error.empty());
  // A connection closed without a byte of answer is no answer of status 200: both stacks say
  // it alike (WinINet took it for an empty answer of HTTP/0.9).
  HttpReply dropped;
  Get(connection, Server() + "/drop", &dropped);
  EXPECT_TRUE(dropped.Failed());
  EXPECT_EQ(dropped.FailureText(), "Empty reply from server");
  EXPECT_EQ(dropped.status, 0);
  const HttpReply other = connection.Send({.url = "ftp://127.0.0.1/"}, {});
  EXPECT_TRUE(other.Failed());
  EXPECT_FALSE(other.error.empty());
}

TEST_F(HttpConnectionTest, RedirectsAreFollowedOnlyWhenAskedTo) {
  HttpConnectionSettings follow = Direct();
  follow.follow_redirects = true;
  HttpConnection following(follow);
  HttpReply reply;
  EXPECT_EQ(Get(following, Server() + "/redirect", &reply), "why 200");
  EXPECT_EQ(reply.status, 200);
  HttpConnection staying(Direct());
  Get(staying, Server() + "/redirect", &reply);
  EXPECT_EQ(reply.status, 302);
  EXPECT_EQ(reply.reason, "Found");
}

TEST_F(HttpConnectionTest, CredentialsAnswerTheServersAndTheProxysChallenge) {
  HttpConnectionSettings settings = Direct();
  settings.user = "usuario";
  settings.password = "clave";
  HttpConnection connection(settings);
  HttpReply reply;
  EXPECT_EQ(Get(connection, Server() + "/auth", &reply), "Basic dXN1YXJpbzpjbGF2ZQ==");
  EXPECT_EQ(reply.status, 200);

  // The server is its own proxy for http://xamu.invalid/.
  HttpConnectionSettings through = Direct();
  through.proxy_rule = ProxyRule::kNamed;
  through.proxy = Server().substr(Server().find("//") + 2);
  through.proxy_user = "usuario";
  through.proxy_password = "clave";
  HttpConnection proxied(through);
  EXPECT_EQ(WithoutDefaultPort(Get(proxied, "http://xamu.invalid/auth/Programas/x.exe", &reply)),
            "proxied http://xamu.invalid/auth/Programas/x.exe Basic dXN1YXJpbzpjbGF2ZQ==");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(proxied.ProxyUsedFor("http://xamu.invalid/"), through.proxy);
  EXPECT_EQ(HttpConnection(Direct()).ProxyUsedFor("http://xamu.invalid/"), "");
}

// As a Windows client reaches a proxy named without a port: on HTTP's port, not on libcurl's
// default 1080.
TEST(HttpConnection, AProxyNamedWithoutAPortIsReachedOnPort80) {
  const std::unique_ptr<ServiceProcess> proxy = StartServer({"--port", "80"});
  if (!proxy) GTEST_SKIP() << "port 80 of 127.0.0.1 is taken";
  for (const char* named : {"127.0.0.1", "127.0.0.1:"}) {
    HttpConnectionSettings settings = Direct();
    settings.proxy_rule = ProxyRule::kNamed;
    settings.proxy = named;
    HttpConnection connection(settings);
    EXPECT_EQ(WithoutDefaultPort(Get(connection, "http://xamu.invalid/Programas/XamuWEB.exe")),
              "proxied http://xamu.invalid/Programas/XamuWEB.exe -")
        << named;
  }
}

// The server's certificate is for another name and signed by itself. Refused first: Wine's
// WinINet remembers for the rest of the process that a server's certificate was taken once.
TEST(HttpConnection, AnyCertificateIsTakenOnlyWhenAsked) {
  const std::unique_ptr<ServiceProcess> server = StartServer({"--tls"});
  ASSERT_TRUE(server) << "http_test_server.py --tls did not start";
  const std::string url = AddressOf(*server) + "/status/200";
  HttpReply reply;
  HttpConnection checking(Direct());
  Get(checking, url, &reply);
  EXPECT_TRUE(reply.Failed());
  EXPECT_EQ(reply.status, 0);
  HttpConnectionSettings trusting = Direct();
  trusting.accept_any_certificate = true;
  HttpConnection accepting(trusting);
  EXPECT_EQ(Get(accepting, url, &reply), "why 200");
  EXPECT_EQ(reply.status, 200);
}

}  // namespace
}  // namespace xamu::platform
