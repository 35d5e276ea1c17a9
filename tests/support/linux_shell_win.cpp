#include <windows.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/wide_text_win.h"
#include "support/linux_shell_win.h"
#include "support/temp_dir.h"
#include "support/wine_paths_win.h"

namespace xamu::testing {

std::string ShellWord(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void RunShell(const std::string& script) {
  // Wine splits the command line by Windows' rules, so the script is one quoted argument
  // without quotes inside it.
  std::wstring line = platform::Wide("/bin/sh -c \"" + script + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    throw std::runtime_error("cannot start the Linux shell through Wine");
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

bool RunShellAndWait(const std::string& script, int seconds) {
  static TempDir files;
  static int count = 0;
  const std::string status = files.File("status" + std::to_string(++count));
  // The status is written to a file of its own name and then renamed, so that it is read
  // whole once it is there.
  const std::string unix_status = UnixPathOf(status);
  RunShell("( " + script + " ); echo $? > " + ShellWord(unix_status + ".part") + " && mv " +
           ShellWord(unix_status + ".part") + " " + ShellWord(unix_status));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    std::ifstream in(status);
    int code = -1;
    if (in >> code) return code == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace xamu::testing
