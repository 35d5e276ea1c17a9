#pragma once

#include <string>
#include <vector>

#include "platform/outcome.h"

namespace xamu::platform {

// A running process: its id, and the path of its executable, or its short name where the
// executable cannot be read (another user's process).
struct RunningProcess {
  int pid = 0;
  std::string program;
  // When it started, in the kernel's clock ticks since boot: only for telling which of two
  // started first (0 where it cannot be read).
  unsigned long long start = 0;
};

// The running processes. A process that ends while the list is taken is left out.
std::vector<RunningProcess> RunningProcesses();
int CurrentProcessId();

// Starts `program` with exactly one argument, `argument`, in a new session and process
// group, inheriting the environment, the current folder and the standard streams but no
// other descriptor; it is not waited for. A failure carries the system's error number.
Outcome StartProcess(const std::string& program, const std::string& argument);

// The computer's host name; empty when the system will not tell it.
std::string HostName();

// Blocks the calling thread for that long.
void Sleep(int milliseconds);

}  // namespace xamu::platform
