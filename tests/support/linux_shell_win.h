#pragma once

#include <string>

// Under Wine a test reaches the Linux machine's programs through its shell: Wine starts a Linux
// program as the system would, but gives no handle that follows it.
namespace xamu::testing {

// What the shell reads as one word, whatever the text holds.
std::string ShellWord(const std::string& text);

// Starts `/bin/sh -c script` and returns at once.
void RunShell(const std::string& script);

// Runs the script in the shell and waits, up to `seconds`, until it has ended; true when it
// ended with status 0.
bool RunShellAndWait(const std::string& script, int seconds = 30);

}  // namespace xamu::testing
