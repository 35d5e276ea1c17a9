/*
 * Carries each exchange of an HttpConnection over one libcurl easy handle. The constructor creates
 * that handle and sets every option the settings fix. Send then sets the request's own options
 * (header list, method, body and callbacks), runs curl_easy_perform, and reads the status, length
 * and error back into the reply. The callbacks reach the receiver through an Exchange on Send's
 * stack. What a receiver raises is held in its CurlCallbackFailure and returned as stopped_by.
 * Keeping one handle across calls lets libcurl reuse the connection it left open.
 */
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/curl_callback_posix.h"
#include "platform/http_connection.h"
#include "platform/system_proxy.h"

namespace xamu::platform {
namespace {

// curl_global_init must run once per process before any handle is made; call_once keeps it to one
// call even when connections are created on several threads.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One exchange, as libcurl's callbacks see it.
struct Exchange {
  CURL* curl;
  const HttpReceiver& receiver;
  HttpReply& reply;
  // Set by the first body piece, so announced is called once, before that piece.
  bool body_begun = false;
  CurlCallbackFailure failure{};
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& x = *static_cast<Exchange*>(user);
  const std::size_t n = size * count;
  // libcurl stops the transfer when the count returned differs from the one it passed; Run's 0 is
  // what it gets when a receiver raises, which ends the transfer there.
  return x.failure.Run(std::size_t{0}, [&] {
    if (!x.body_begun) {
      x.body_begun = true;
      // libcurl reports -1 when the answer announces no length, so announced is skipped then.
      curl_off_t length = -1;
      if (x.receiver.announced &&
          curl_easy_getinfo(x.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
          length >= 0) {
        x.receiver.announced(length);
      }
    }
    if (x.receiver.body) x.receiver.body(std::string_view(data, n));
    return n;
  });
}

// Keeps the reason phrase of the last status line (a 100 Continue, an authentication
// challenge or a redirect comes first).
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& x = *static_cast<Exchange*>(user);
  const std::string_view line(data, size * count);
  return x.failure.Run(std::size_t{0}, [&] {
    // Example: "HTTP/1.1 404 Not Found\r\n" gives the phrase "Not Found", while "HTTP/2 200\r\n"
    // has no space after the code and gives an empty phrase. Each status line overwrites the one
    // before, so a followed redirect leaves the final answer's phrase.
    if (line.starts_with("HTTP/")) {
      const std::size_t code = line.find(' ');
      const std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
      std::string_view phrase = reason == std::string_view::npos ? "" : line.substr(reason + 1);
      while (!phrase.empty() && (phrase.back() == '\r' || phrase.back() == '\n'))
        phrase.remove_suffix(1);
      x.reply.reason = phrase;
    }
    return line.size();
  });
}

int OnProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto& x = *static_cast<Exchange*>(user);
  // A nonzero return aborts the transfer, so Run gives 1 when the receiver raises. The two unnamed
  // counts are the upload's, which no receiver takes.
  return x.failure.Run(1, [&] {
    x.receiver.progress(total, received);
    return 0;
  });
}

}  // namespace

// Owns what libcurl keeps pointers to: the header list, which it reads during each perform, and
// the buffer it writes its detailed error text into. Both must outlive every transfer on the
// handle.
struct HttpConnection::Handles {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  ~Handles() {
    curl_slist_free_all(headers);
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

HttpConnection::HttpConnection(HttpConnectionSettings settings)
    : settings_(std::move(settings)), handles_(std::make_unique<Handles>()) {
  InitialiseCurlOnce();
  handles_->curl = curl_easy_init();
  CURL* c = handles_->curl;
  if (c == nullptr) return;  // each exchange says so
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, handles_->error);
  // Keeps libcurl from using signals for its time-outs, as it requires in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A large answer comes in reads of 100 KiB, as curl itself takes them, not of 16 KiB.
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 100L * 1024);
  if (settings_.timeout_ms > 0) {
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, settings_.timeout_ms);
    // The time-out is one of silence, not of the whole transfer: a long download that keeps
    // moving is not cut.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than 1 byte a second for this many whole seconds ends the transfer. For example, 2500
    // ms gives 2 s, and 500 ms is raised to 1 s rather than 0, which would turn the check off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, settings_.timeout_ms / 1000));
  }
  if (settings_.accept_any_certificate) {
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  switch (settings_.proxy_rule) {
    case ProxyRule::kSystem:
      break;  // libcurl reads the environment's
    case ProxyRule::kDirect:
      // An empty proxy turns every proxy off, the environment's included.
      curl_easy_setopt(c, CURLOPT_PROXY, "");
      break;
    case ProxyRule::kNamed: {
      // libcurl refuses the bare colon of "host:", and takes a proxy without a port to
      // 1080, SOCKS's; the port of the text, when it has one, wins over this one.
      std::string proxy = settings_.proxy;
      // Example: "cache:" becomes "cache" and is reached on 80 through PROXYPORT, while
      // "cache:3128" keeps 3128.
      if (proxy.ends_with(':')) proxy.pop_back();
      curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPORT, kHttpDefaultPort);
      // The settings' proxy for every host: the environment's no_proxy is not theirs.
      curl_easy_setopt(c, CURLOPT_NOPROXY, "");
      break;
    }
  }
  if (!settings_.user_agent.empty())
    curl_easy_setopt(c, CURLOPT_USERAGENT, settings_.user_agent.c_str());
  if (!settings_.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
  }
  if (!settings_.password.empty())
    curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.c_str());
  if (!settings_.proxy_user.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, settings_.proxy_user.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  }
  if (!settings_.proxy_password.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, settings_.proxy_password.c_str());
  }
  if (settings_.follow_redirects) curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  if (!settings_.keep_connection) {
    // FRESH_CONNECT opens a new connection for this request and FORBID_REUSE closes it afterwards,
    // so no exchange uses another's connection.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  }
}

HttpConnection::~HttpConnection() = default;

// Each call reconfigures the same handle, so every option that varies per request is set every
// time, even back to its default: HTTPGET undoes a POST of the previous call.
HttpReply HttpConnection::Send(const HttpRequest& request, const HttpReceiver& receiver) {
  HttpReply reply;
  CURL* c = handles_->curl;
  if (c == nullptr) {
    reply.error = reply.detail = "cannot create an HTTP connection";
    return reply;
  }
  // The previous exchange's list is freed only now, since the handle pointed at it until the new
  // one replaces it.
  curl_slist_free_all(handles_->headers);
  handles_->headers = nullptr;
  // Copied so the extra header can be added without touching the request.
  std::vector<std::string> headers = request.headers;
  const bool post = request.method == "POST";
  // No "Expect: 100-continue": the body follows the headers at once, as WinINet sends it.
  if (post) headers.emplace_back("Expect:");
  for (const std::string& header : headers) {
    curl_slist* const longer = curl_slist_append(handles_->headers, header.c_str());
    // On failure the list built so far stays in handles_->headers and is freed at the next Send or
    // with the handle.
    if (longer == nullptr) {
      reply.error = reply.detail = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
      return reply;
    }
    handles_->headers = longer;
  }
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, handles_->headers);
  if (post) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    // The size is given, so a body holding zero bytes is sent whole instead of being cut at the
    // first one. libcurl does not copy the body; the request's body stays alive until perform
    // returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  // Lives only while perform runs; the callbacks are given its address below, afresh on each Send.
  Exchange exchange{c, receiver, reply};
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
  // Without a progress receiver the progress callback stays off, so OnProgress never calls an
  // empty function.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, receiver.progress ? 0L : 1L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
  // Cleared so that a detail left from the previous exchange cannot be taken as this one's.
  handles_->error[0] = '\0';
  const CURLcode rc = curl_easy_perform(c);
  // 0 when no answer came.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_off_t length = -1;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
    reply.length = length;
  // What a receiver raised wins. libcurl's code then only reports the abort, so error stays empty
  // and Failed still holds through stopped_by.
  reply.stopped_by = exchange.failure.Error();
  if (!reply.stopped_by && rc != CURLE_OK) {
    reply.error = curl_easy_strerror(rc);
    // libcurl leaves the buffer empty for some failures; detail then repeats error.
    reply.detail = handles_->error[0] != '\0' ? handles_->error : reply.error;
  }
  return reply;
}

std::string HttpConnection::ProxyUsedFor(const std::string& url) const {
  switch (settings_.proxy_rule) {
    case ProxyRule::kSystem:
      return EnvironmentProxyFor(url);
    case ProxyRule::kDirect:
      return {};
    case ProxyRule::kNamed:
      break;
  }
  // The text as given, a trailing colon included, not the trimmed form handed to libcurl.
  return settings_.proxy;
}

}  // namespace xamu::platform
