/*
 * Starts the service with its standard output on a pipe and reads only its first line. Stop ends
 * it with a chosen signal, falling back to SIGKILL after thirty seconds; the destructor uses
 * SIGKILL directly. Stop sets pid_ to -1, so the destructor then does nothing.
 */
#include "support/service_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace xamu::testing {

ServiceProcess::ServiceProcess(const std::string& binary, const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is redirected; standard error is shared with this process.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // If this write end stayed open, a service that exits before a newline would leave the read
  // below waiting out the full timeout.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start xamu-service");
  }
  pollfd fd{out[0], POLLIN, 0};
  char c = 0;
  while (poll(&fd, 1, 10'000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') first_line_ += c;
  close(out[0]);
}

ServiceProcess::~ServiceProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

int ServiceProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;  // stopped already: kill(-1) would signal every process
  kill(pid_, signal);
  // One that has not ended within this is killed, so that its test fails instead of waiting.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  // waitpid returns 0 while the child still runs, so this checks every 10 ms until it ends or time
  // runs out.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace xamu::testing
