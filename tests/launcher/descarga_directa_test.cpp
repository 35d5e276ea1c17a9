// The direct download over real loopback HTTP.
#include "launcher/descarga_directa.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/loopback_server.h"
#include "support/no_system_proxy.h"

namespace xamu {
namespace {

using testing::LoopbackServer;

class DescargaDirecta : public ::testing::Test {
 protected:
  void SetUp() override { testing::ForgetSystemProxy(); }
};

std::string Text(const MemoryStream& buffer) {
  return {buffer.Bytes().begin(), buffer.Bytes().end()};
}

// A proxy named without a port is reached on HTTP's port, not on libcurl's default 1080.
TEST_F(DescargaDirecta, AProxyNamedWithoutAPortIsReachedOnHttpsPort) {
  const std::unique_ptr<LoopbackServer> proxy = LoopbackServer::OnPort(80);
  if (!proxy) GTEST_SKIP() << "port 80 of 127.0.0.1 stays taken";
  std::mutex mutex;
  std::string target;
  (**proxy).Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    const std::lock_guard lock(mutex);
    target = req.target;
    res.set_content("MZ programa", "application/octet-stream");
  });
  ServiceSettings settings;
  settings.Proxy = " 127.0.0.1 ";
  MemoryStream buffer;
  DescargarDirecto("http://xamu.invalid/Programas/XamuWEB.exe", settings, buffer, {});
  EXPECT_EQ(Text(buffer), "MZ programa");
  const std::lock_guard lock(mutex);
  EXPECT_EQ(target, "http://xamu.invalid/Programas/XamuWEB.exe");
}

// A proxy named by its IPv6 address: its port goes after brackets, not after its own colons.
TEST_F(DescargaDirecta, AProxyNamedByAnIpv6AddressIsReachedOnItsPort) {
  httplib::Server proxy;
  const int port = proxy.bind_to_any_port("::1");
  if (port <= 0) GTEST_SKIP() << "no IPv6 loopback here";
  std::thread serving([&] { proxy.listen_after_bind(); });
  std::string target;
  proxy.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    target = req.target;
    res.set_content("MZ programa", "application/octet-stream");
  });
  while (!proxy.is_running()) std::this_thread::yield();
  ServiceSettings settings;
  settings.Proxy = "::1";
  settings.PortProxy = std::to_string(port);
  MemoryStream buffer;
  EXPECT_NO_THROW(
      DescargarDirecto("http://xamu.invalid/Programas/XamuWEB.exe", settings, buffer, {}));
  proxy.stop();
  serving.join();
  EXPECT_EQ(Text(buffer), "MZ programa");
  EXPECT_EQ(target, "http://xamu.invalid/Programas/XamuWEB.exe");
}

std::size_t OpenDescriptors() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(fds, std::filesystem::directory_iterator()));
}

// What a progress callback raises ends the transfer and reaches the caller as itself, once
// libcurl has returned and closed the connection (an exception through libcurl would leave
// it open).
TEST_F(DescargaDirecta, AFailureInAProgressCallbackIsRaisedAsItself) {
  struct Interrumpida : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  LoopbackServer server;
  (*server).Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
  });
  const std::size_t descriptors = OpenDescriptors();
  MemoryStream buffer;
  int ended = 0;
  const ProgresoDescarga progreso{
      .WorkBegin = [](std::int64_t) { throw Interrumpida("the window has gone"); },
      .Work = {},
      .WorkEnd = [&] { ++ended; }};
  try {
    DescargarDirecto(server.Url() + "/Programas/XamuWEB.exe", {}, buffer, progreso);
    ADD_FAILURE() << "the download went on";
  } catch (const Interrumpida& e) {
    EXPECT_STREQ(e.what(), "the window has gone");
  }
  EXPECT_EQ(ended, 0) << "a stopped download is not reported as ended";
  // The server closes its end once it sees the client's closed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (OpenDescriptors() > descriptors && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "the connection stays open";
}

}  // namespace
}  // namespace xamu
