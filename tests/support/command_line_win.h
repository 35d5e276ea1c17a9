#pragma once

#include <string>
#include <vector>

#include "support/run_command.h"

// How the Windows tests hand a started program its arguments and its environment.
namespace xamu::testing {

// The command line that the started program's C runtime splits back into exactly `argv`.
std::wstring CommandLineOf(const std::vector<std::string>& argv);

// This process's environment block changed by the extra entries ("NAME=value"; a bare "NAME"
// removes the variable), for CreateProcessW with CREATE_UNICODE_ENVIRONMENT.
std::wstring EnvironmentBlockWith(const std::vector<std::string>& extra_env);

// Runs `program` with exactly the command line `line`, as CreateProcessW takes it with the
// application named (so that neither Windows nor Wine reads the program's path from the line),
// and collects its outputs as RunCommand does.
CommandResult RunCommandLine(const std::string& program, const std::string& line);

}  // namespace xamu::testing
