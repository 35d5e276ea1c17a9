#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/run_command.h"

// Linux programs started from the Windows tests under Wine. Wine starts a Linux program as the
// system would but gives no handle that follows it, so each one is started by a shell that
// keeps what the test reads in files.
namespace xamu::testing {

// What the shell reads as one word, whatever the text holds.
std::string ShellWord(const std::string& text);

// Starts /bin/sh with the script, without waiting for it. Wine splits the command line by
// Windows' rules, so the script holds no double quote; its words are quoted with single
// quotes (ShellWord), which Wine passes through as they are.
void StartLinuxShell(const std::string& script);

// Runs the Linux program (argv by their Linux names) with the extra environment entries
// ("NAME=value"; a bare "NAME" removes the variable) over the environment Wine itself was
// started with, standard input from /dev/null, and collects its exit code and both outputs;
// -1 as exit code when it has not ended within `limit` (it is then killed).
CommandResult RunLinuxProgram(const std::vector<std::string>& argv,
                              const std::vector<std::string>& extra_env,
                              std::chrono::seconds limit);

}  // namespace xamu::testing
