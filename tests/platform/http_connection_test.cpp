// The HTTP connection over real loopback HTTP, the same on each system's HTTP stack.
#include "platform/http_connection.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>

#include "support/loopback_server.h"

namespace xamu::platform {
namespace {

using testing::LoopbackServer;

// What the server saw of the requests.
struct Seen {
  std::mutex mutex;
  httplib::Headers headers;
  std::string body;
  std::set<int> client_ports;  // one for each connection the requests came on
};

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

// A text that shows where a piece was cut, so that pieces joined out of order show.
std::string Numbered(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
  text.resize(size);
  return text;
}

TEST(HttpConnection, APostIsAnsweredInPiecesWithItsStatusAndReason) {
  const std::string answer = Numbered(std::size_t{3} << 20);
  const std::string request_body = Numbered(200'000);
  Seen seen;
  LoopbackServer server;
  (*server).Post("/soap", [&](const httplib::Request& req, httplib::Response& res) {
    {
      const std::lock_guard lock(seen.mutex);
      seen.headers = req.headers;
      seen.body = req.body;
    }
    res.set_content(answer, "text/xml");
  });
  HttpConnection connection(Direct());
  Received received;
  const HttpReply reply = connection.Send(
      {.method = "POST",
       .url = server.Url() + "/soap",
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

  const std::lock_guard lock(seen.mutex);
  EXPECT_EQ(seen.body, request_body);
  const auto header = [&](const char* name) {
    const auto it = seen.headers.find(name);
    return it == seen.headers.end() ? std::string("(none)") : it->second;
  };
  EXPECT_EQ(header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(header("SOAPAction"), "\"urn:x#a\"");
  EXPECT_EQ(header("User-Agent"), "XamuTest/1");
  EXPECT_EQ(header("Content-Length"), std::to_string(request_body.size()));
  EXPECT_EQ(header("Expect"), "(none)") << "the body waited for a 100 Continue";
}

TEST(HttpConnection, AnErrorStatusComesWithItsReasonAndBodyAndIsNoFailure) {
  const struct {
    int status;
    const char* reason;
  } cases[] = {{404, "Not Found"}, {500, "Internal Server Error"}, {503, "Service Unavailable"}};
  LoopbackServer server;
  (*server).Get(R"(/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_content("why " + std::string(req.matches[1]), "text/plain");
  });
  HttpConnection connection(Direct());
  for (const auto& c : cases) {
    Received received;
    const HttpReply reply = connection.Send({.url = server.Url() + "/" + std::to_string(c.status)},
                                            received.Receiver());
    EXPECT_FALSE(reply.Failed()) << reply.FailureText();
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.reason, c.reason);
    EXPECT_EQ(received.Body(), "why " + std::to_string(c.status));
  }
}

// The time-out is one of silence: a server that says nothing is left after it, one that
// keeps sending is not.
TEST(HttpConnection, ASilentServerIsLeftAfterTheTimeOut) {
  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
  LoopbackServer server;
  (*server).Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex);
    released.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    res.set_content("late", "text/plain");
  });
  // A hundred bytes every fifth of a second, for longer than the time-out.
  (*server).Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= 1'600) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return sink.write(std::string(100, 'x').data(), 100);
    });
  });
  HttpConnection connection(Direct(2'000));
  const auto start = std::chrono::steady_clock::now();
  const HttpReply reply = connection.Send({.url = server.Url() + "/silent"}, {});
  const auto waited = std::chrono::steady_clock::now() - start;
  {
    const std::lock_guard lock(mutex);
    done = true;
  }
  released.notify_all();
  EXPECT_TRUE(reply.Failed());
  EXPECT_FALSE(reply.error.empty());
  EXPECT_LT(waited, std::chrono::seconds(10));

  Received received;
  const HttpReply trickle =
      HttpConnection(Direct(2'000)).Send({.url = server.Url() + "/trickle"}, received.Receiver());
  EXPECT_FALSE(trickle.Failed()) << trickle.FailureText();
  EXPECT_EQ(received.Body(), std::string(1'600, 'x'));
}

TEST(HttpConnection, AGetReportsItsProgressUpToTheWhole) {
  const std::string file = Numbered(std::size_t{2} << 20);
  LoopbackServer server;
  (*server).Get("/Programas/XamuWEB.exe", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(file, "application/octet-stream");
  });
  HttpConnection connection(Direct());
  Received received;
  const HttpReply reply =
      connection.Send({.url = server.Url() + "/Programas/XamuWEB.exe"}, received.Receiver());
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
TEST(HttpConnection, TheConnectionIsKeptBetweenRequestsOnlyWhenAskedTo) {
  Seen seen;
  LoopbackServer server;
  (*server).Get("/", [&](const httplib::Request& req, httplib::Response& res) {
    const std::lock_guard lock(seen.mutex);
    seen.client_ports.insert(req.remote_port);
    res.set_content("ok", "text/plain");
  });
  for (const bool keep : {true, false}) {
    {
      const std::lock_guard lock(seen.mutex);
      seen.client_ports.clear();
    }
    HttpConnectionSettings settings = Direct();
    settings.keep_connection = keep;
    HttpConnection connection(settings);
    for (int i = 0; i < 3; ++i) {
      Received received;
      const HttpReply reply = connection.Send({.url = server.Url() + "/"}, received.Receiver());
      ASSERT_FALSE(reply.Failed()) << reply.FailureText();
      EXPECT_EQ(received.Body(), "ok");
    }
    const std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.client_ports.size(), keep ? 1u : 3u) << (keep ? "kept" : "not kept");
  }
}

// What a receiver raises stops the transfer and comes back as itself; the connection then
// serves the next request.
TEST(HttpConnection, WhatAReceiverRaisesStopsTheTransferAndTheConnectionServesAgain) {
  struct Enough : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  const std::string big = Numbered(std::size_t{8} << 20);
  LoopbackServer server;
  (*server).Get("/big", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(big, "application/octet-stream");
  });
  (*server).Get("/small", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("small", "text/plain");
  });
  HttpConnection connection(Direct());
  std::size_t taken = 0;
  const HttpReply stopped =
      connection.Send({.url = server.Url() + "/big"}, {.body = [&](std::string_view piece) {
                        taken += piece.size();
                        throw Enough("enough");
                      }});
  EXPECT_TRUE(stopped.Failed());
  EXPECT_EQ(stopped.FailureText(), "enough");
  EXPECT_THROW(stopped.RethrowIfStopped(), Enough);
  EXPECT_LT(taken, big.size());

  Received received;
  const HttpReply next = connection.Send({.url = server.Url() + "/small"}, received.Receiver());
  EXPECT_FALSE(next.Failed()) << next.FailureText();
  EXPECT_EQ(received.Body(), "small");
}

// A key and a certificate for "xamu.invalid", signed by itself: one that only a client that
// accepts any certificate takes from 127.0.0.1.
struct UntrustedCertificate {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_RSA_gen(2048), &EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> certificate{X509_new(), &X509_free};

  UntrustedCertificate() {
    X509* c = certificate.get();
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600);
    X509_set_pubkey(c, key.get());
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("xamu.invalid"), -1, -1, 0);
    X509_set_issuer_name(c, name);
    X509_sign(c, key.get(), EVP_sha256());
  }
};

TEST(HttpConnection, AnyCertificateIsTakenOnlyWhenAsked) {
  UntrustedCertificate untrusted;
  httplib::SSLServer server(untrusted.certificate.get(), untrusted.key.get());
  ASSERT_TRUE(server.is_valid());
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("seguro", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";

  const HttpReply refused = HttpConnection(Direct()).Send({.url = url}, {});
  EXPECT_TRUE(refused.Failed());
  EXPECT_EQ(refused.status, 0);
  HttpConnectionSettings trusting = Direct();
  trusting.accept_any_certificate = true;
  Received received;
  const HttpReply taken = HttpConnection(trusting).Send({.url = url}, received.Receiver());
  EXPECT_FALSE(taken.Failed()) << taken.FailureText();
  EXPECT_EQ(received.Body(), "seguro");
  server.stop();
  thread.join();
}

TEST(HttpConnection, ARefusedConnectionIsAFailureInTheStacksWords) {
  int port = 0;
  {
    LoopbackServer closed;
    port = closed.Port();
  }
  const HttpReply reply =
      HttpConnection(Direct()).Send({.url = "http://127.0.0.1:" + std::to_string(port) + "/"}, {});
  EXPECT_TRUE(reply.Failed());
  EXPECT_EQ(reply.status, 0);
  EXPECT_FALSE(reply.error.empty());
  EXPECT_FALSE(reply.detail.empty());
  EXPECT_FALSE(reply.stopped_by);
}

}  // namespace
}  // namespace xamu::platform
