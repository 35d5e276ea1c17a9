#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/host_lookup.h"

namespace xamu::platform {
namespace {

// Windows Sockets for the whole process, started at the first lookup and never stopped.
bool SocketsStarted() {
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace

bool HostResolves(const std::string& host) {
  if (!SocketsStarted()) return false;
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
