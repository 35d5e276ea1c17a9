/*
 * Under Wine, reaches the Linux machine through RunLinuxProgram with no extra environment, and
 * turns test paths into their Unix names with UnixPathOf.
 */
#include <chrono>

#include "support/host_shell.h"
#include "support/linux_program_win.h"
#include "support/wine_paths_win.h"

namespace xamu::testing {

CommandResult RunHostShell(const std::string& script) {
  return RunLinuxProgram({"/bin/sh", "-c", script}, {}, std::chrono::seconds(60));
}

std::string HostPath(const std::string& path) {
  return UnixPathOf(path);
}

}  // namespace xamu::testing
