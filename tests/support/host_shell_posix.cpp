/*
 * On Linux the tests' machine is this one, so its shell is run directly and paths pass unchanged.
 */
#include "support/host_shell.h"

namespace xamu::testing {

CommandResult RunHostShell(const std::string& script) {
  return RunCommand({"/bin/sh", "-c", script});
}

std::string HostPath(const std::string& path) {
  return path;
}

}  // namespace xamu::testing
