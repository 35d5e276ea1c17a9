#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace xamu::testing {

// An httplib server on loopback, run on its own thread.
class LoopbackServer {
 public:
  // On a free port.
  LoopbackServer() : port_(server_.bind_to_any_port("127.0.0.1")) { Start(); }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // On `port` itself, which another program (another copy of the suite) may hold for a
  // while: tried for up to ten seconds; none when it stays taken.
  static std::unique_ptr<LoopbackServer> OnPort(int port) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      auto server = std::unique_ptr<LoopbackServer>(new LoopbackServer(port));
      if (server->port_ == port) return server;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return nullptr;
  }

  httplib::Server& operator*() { return server_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Port() const { return port_; }

 private:
  explicit LoopbackServer(int port) : port_(server_.bind_to_port("127.0.0.1", port) ? port : -1) {
    Start();
  }
  void Start() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace xamu::testing
