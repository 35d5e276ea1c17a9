#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

namespace xamu::platform {

// A running process: its id, and the path of its executable. Where that cannot be read
// (another user's process): on Linux the program it was started as, and where even that is
// gone the kernel's short name of it, cut at 15 characters; on Windows the snapshot's name of
// its program file.
struct RunningProcess {
  int pid = 0;
  std::string program;
  bool name_cut = false;  // `program` is Linux's short name, cut at 15 characters
  // When it started, in a unit of the system's own (Linux's clock ticks since boot, Windows'
  // FILETIME): only for telling which of two started first (0 where it cannot be read).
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
  kWindows,     // a Windows executable ("MZ") on Linux, started through Wine; never on Windows
  kNative,      // an executable program of this system: on Windows, every "MZ" file
  kUnstartable  // neither: this system would refuse to start it
};
ProgramKind KindOfProgram(const std::string& program);

// The Wine program that starts a Windows executable on Linux: the one XAMU_WINE names, else
// `wine`, found on the PATH. Empty when there is none, and always on Windows.
std::string WineProgram();

// Starts `program` with one argument, `argument`, in a new process group (on Linux a new
// session), inheriting the environment and the current folder, on Linux the standard streams
// too, but no other descriptor or handle (on Windows none: a console program gets the
// console's own streams); it is not waited for. On Windows the command line is the
// program's path, one space and the argument, the path unquoted whatever it holds, as the
// main application has always been given it; the program itself is named apart from the line,
// so that no other program found at a space of the path is started. On Linux the program gets
// exactly that one argument, and a Windows executable is started through WineProgram with the same
// one argument for it. A failure carries the system's error number (errno, or Windows' last error)
// and says why in plain words.
Outcome StartProcess(const std::string& program, const std::string& argument);

// Whether `program`'s path is longer than StartProcess can start a program from: on Windows
// more than MAX_PATH - 1 characters (a process's start takes no longer path, whatever the
// file system holds); never on Linux.
bool PathTooLongToStart(const std::string& program);

// The computer's host name; empty when the system will not tell it.
std::string HostName();

// Blocks the calling thread for that long.
void Sleep(int milliseconds);

}  // namespace xamu::platform
