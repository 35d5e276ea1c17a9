#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

namespace xamu::platform {

// A running process: its id, and the path of its executable; where that cannot be read
// (another user's process), the program it was started as; where even that is gone, the
// kernel's short name of it, cut at 15 characters.
struct RunningProcess {
  int pid = 0;
  std::string program;
  bool name_cut = false;  // `program` is the kernel's short name
  // When it started, in the kernel's clock ticks since boot: only for telling which of two
  // started first (0 where it cannot be read).
  unsigned long long start = 0;
};

// The running processes, every user's. A process that ends while the list is taken is
// left out.
std::vector<RunningProcess> RunningProcesses();

// Whether the file-name part of the process's program is `name`, without regard to letter
// case; a short name matches the first 15 characters of `name`.
bool HasExecutableName(const RunningProcess& process, std::string_view name);
int CurrentProcessId();

// What a program file is, by its first bytes.
enum class ProgramKind {
  kMissing,     // it cannot be read
  kWindows,     // a Windows executable ("MZ"), started through Wine
  kNative,      // an executable program of this system
  kUnstartable  // neither: this system would refuse to start it
};
ProgramKind KindOfProgram(const std::string& program);

// The Wine program that starts a Windows executable: the one XAMU_WINE names, else `wine`,
// found on the PATH. Empty when there is none.
std::string WineProgram();

// Starts `program` with exactly one argument, `argument`, in a new session and process
// group, inheriting the environment, the current folder and the standard streams but no
// other descriptor; it is not waited for. A Windows executable is started through
// WineProgram with the same one argument for it. A failure carries the system's error number
// and says why in plain words.
Outcome StartProcess(const std::string& program, const std::string& argument);

// The computer's host name; empty when the system will not tell it.
std::string HostName();

// Blocks the calling thread for that long.
void Sleep(int milliseconds);

}  // namespace xamu::platform
