/*
 * Finds the socket behind a cpp-httplib request and ends it. It lists this process's descriptors
 * in /proc/self/fd and picks the first one whose local and remote ports match the request's. It
 * writes any given bytes to that socket, then shuts it down in both directions. CerrarConexion is
 * the same path with nothing to write.
 */
#include "conexion.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

#include "platform/directory_posix.h"

namespace xamu::servicio {
namespace {

// Returns true only for an IPv4 socket whose end has the given port. Any descriptor that is not a
// socket fails the query and is passed over.
bool Extremo(int fd, int (*consulta)(int, sockaddr*, socklen_t*), int puerto) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  return consulta(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         address.sin_family == AF_INET && ntohs(address.sin_port) == puerto;
}

}  // namespace

void ResponderYCerrar(const httplib::Request& peticion, std::string_view antes) {
  const platform::DirectoryHandle dir = platform::OpenDirectory("/proc/self/fd");
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Skips entry names that are not whole numbers, such as "." and "..". It also skips the
    // descriptor that the directory listing itself holds open.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir.get())) continue;
    if (Extremo(static_cast<int>(fd), getsockname, peticion.local_port) &&
        Extremo(static_cast<int>(fd), getpeername, peticion.remote_port)) {
      for (std::size_t sent = 0; sent < antes.size();) {
        // MSG_NOSIGNAL makes a peer that is already gone return an error from send instead of
        // raising SIGPIPE in the service.
        const ssize_t n =
            send(static_cast<int>(fd), antes.data() + sent, antes.size() - sent, MSG_NOSIGNAL);
        // On an error or a zero-byte send, the writing stops, but the shutdown below still runs.
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      shutdown(static_cast<int>(fd), SHUT_RDWR);
      // Only the first matching descriptor is closed.
      break;
    }
  }
}

void CerrarConexion(const httplib::Request& peticion) {
  ResponderYCerrar(peticion, {});
}

}  // namespace xamu::servicio
