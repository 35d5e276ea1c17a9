#pragma once

#include <string>

#include "support/run_command.h"

// The Linux machine the tests run on, from either system's tests: its shell, and its names of
// the files the tests make (under Wine, "Z:\tmp\x" is "/tmp/x" there).
namespace xamu::testing {

// Runs `script` with the machine's /bin/sh, within a minute.
CommandResult RunHostShell(const std::string& script);

// The machine's name of a path of the tests.
std::string HostPath(const std::string& path);

}  // namespace xamu::testing
