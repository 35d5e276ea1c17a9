/*
 * Fetches one URL by GET on a single-use direct connection with a sixty-second timeout, appending
 * the body as it streams; a failed transfer throws ESOAPHTTPException, otherwise status and body
 * are returned.
 */
#include "http_get.h"

#include "platform/http_connection.h"
#include "service/errors.h"

namespace xamu::testing {

GetResponse HttpGet(const std::string& url) {
  platform::HttpConnection connection(
      {.timeout_ms = 60'000, .proxy_rule = platform::ProxyRule::kDirect, .keep_connection = false});
  GetResponse response;
  const platform::HttpReply reply = connection.Send(
      {.url = url}, {.body = [&](std::string_view piece) { response.body.append(piece); }});
  if (reply.Failed()) throw ESOAPHTTPException(reply.FailureText());
  response.status = reply.status;
  return response;
}

}  // namespace xamu::testing
