#pragma once

#include <string>

// A plain GET for the tests of what xamu-service serves outside SOAP (program files).
namespace xamu::testing {

struct GetResponse {
  long status = 0;
  std::string body;
};

// GETs `url` on a fresh connection, without any proxy. A failed transfer raises
// ESOAPHTTPException with the HTTP stack's text, as the service clients report one.
GetResponse HttpGet(const std::string& url);

}  // namespace xamu::testing
