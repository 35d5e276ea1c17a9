#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/linux_program_win.h"
#include "support/service_process.h"
#include "support/temp_dir.h"
#include "support/wine_paths_win.h"

// Under Wine the local service is the Linux program, started by a shell that keeps its
// process id, its first line and its exit code in files that this side reads.
namespace xamu::testing {
namespace {

// A Windows path among the arguments (a content folder the test made) goes over as the
// Linux path of the same folder.
std::string AsLinuxArgument(const std::string& arg) {
  static const std::regex windows_path(R"(^[A-Za-z]:[\\/].*)");
  return std::regex_match(arg, windows_path) ? UnixPathOf(arg) : arg;
}

// The file's first line once it has one, waiting up to ten seconds.
std::string FirstLineOf(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    std::ifstream in(path);
    std::string line;
    if (std::getline(in, line) && !in.eof()) return line;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return {};
}

TempDir& Files() {
  static TempDir files;
  return files;
}

}  // namespace

ServiceProcess::ServiceProcess(const std::string& binary, const std::vector<std::string>& args) {
  static int count = 0;
  const std::string stem = Files().File("service" + std::to_string(++count));
  // The shell's words are quoted with single quotes, which Wine passes through as they are.
  std::string command = ShellWord(binary);
  for (const std::string& arg : args) command += " " + ShellWord(AsLinuxArgument(arg));
  const std::string unix_stem = UnixPathOf(stem);
  StartLinuxShell(command + " > " + ShellWord(unix_stem + ".out") + " 2>/dev/null & echo $! > " +
                  ShellWord(unix_stem + ".pid") + "; wait $!; echo $? > " +
                  ShellWord(unix_stem + ".code"));
  const std::string pid = FirstLineOf(stem + ".pid");
  if (pid.empty()) throw std::runtime_error("cannot start xamu-service");
  pid_ = std::stoi(pid);
  first_line_ = FirstLineOf(stem + ".out");
  code_file_ = stem + ".code";
}

ServiceProcess::~ServiceProcess() {
  if (pid_ > 0) StartLinuxShell("kill -9 " + std::to_string(pid_));
}

int ServiceProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;  // stopped already: no process id to signal
  StartLinuxShell("kill -" + std::to_string(signal) + " " + std::to_string(pid_));
  pid_ = -1;
  const std::string code = FirstLineOf(code_file_);
  return code.empty() || std::stoi(code) > 128 ? -1 : std::stoi(code);
}

}  // namespace xamu::testing
