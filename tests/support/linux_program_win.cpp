/*
 * Runs Linux programs from Windows tests under Wine by starting /bin/sh through CreateProcessW
 * with a script that writes the program's outputs, its process id and its exit status to files in
 * a temporary folder. RunLinuxProgram builds that script from env and ShellWord-quoted words, then
 * polls for the status file and reads the other files once it appears. When the limit passes
 * first, it kills the program by its recorded id.
 */
#include "support/linux_program_win.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/wide_text_win.h"
#include "support/temp_dir.h"
#include "support/wine_paths_win.h"

namespace xamu::testing {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string ShellWord(const std::string& text) {
  std::string out = "'";
  // Each quote closes the quoted word, adds an escaped quote and reopens it: "it's" becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void StartLinuxShell(const std::string& script) {
  std::wstring line = platform::Wide("/bin/sh -c \"" + script + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    throw std::runtime_error("cannot start the Linux shell through Wine");
  }
  // Both handles are closed at once, since nothing here waits on the shell.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

CommandResult RunLinuxProgram(const std::vector<std::string>& argv,
                              const std::vector<std::string>& extra_env,
                              std::chrono::seconds limit) {
  const TempDir files;
  // The shell writes these files by their Unix names, while the polling below reads them by their
  // Windows names in the same folder.
  const std::string out = UnixPathOf(files.File("out"));
  const std::string err = UnixPathOf(files.File("err"));
  const std::string pid = UnixPathOf(files.File("pid"));
  // Written under another name first: a code file that exists is whole.
  const std::string code = UnixPathOf(files.File("code"));
  // env takes the removals before the settings.
  std::string removals, settings;
  for (const std::string& entry : extra_env) {
    if (entry.find('=') == std::string::npos) {
      // "env -u NAME" removes the variable from the program's environment.
      removals += " -u " + ShellWord(entry);
    } else {
      settings += " " + ShellWord(entry);
    }
  }
  std::string command = "env" + removals + settings;
  for (const std::string& arg : argv) command += " " + ShellWord(arg);
  // The program runs in the background so that $! is its own id for a kill; wait gives its status,
  // which is written to code.part and then renamed to code.
  StartLinuxShell(command + " </dev/null >" + ShellWord(out) + " 2>" + ShellWord(err) +
                  " & echo $! >" + ShellWord(pid) + "; wait $!; echo $? >" +
                  ShellWord(code + ".part") + "; mv " + ShellWord(code + ".part") + " " +
                  ShellWord(code));
  CommandResult result;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (GetFileAttributesW(platform::Wide(files.File("code")).c_str()) ==
         INVALID_FILE_ATTRIBUTES) {
    if (std::chrono::steady_clock::now() > until) {
      // The pid file may still be empty, and then nothing is killed; result keeps its default exit
      // code.
      const std::string started = Contents(files.File("pid"));
      if (!started.empty()) StartLinuxShell("kill -9 " + std::to_string(std::stoi(started)));
      result.err =
          Contents(files.File("err")) + "\n(killed after " + std::to_string(limit.count()) + " s)";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  result.exit_code = std::stoi(Contents(files.File("code")));
  result.out = Contents(files.File("out"));
  result.err = Contents(files.File("err"));
  return result;
}

}  // namespace xamu::testing
