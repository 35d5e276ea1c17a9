#include "platform/host_lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace xamu::platform {

bool HostResolves(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0) return false;
  // The first address, as the resolver's answer is read; 0.0.0.0 names no server.
  const bool resolves =
      result != nullptr &&
      reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr != htonl(INADDR_ANY);
  freeaddrinfo(result);
  return resolves;
}

}  // namespace xamu::platform
