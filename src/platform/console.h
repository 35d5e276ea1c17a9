#pragma once

#include <optional>
#include <string>
#include <vector>

// What a command-line program of the launcher's (xamu-tool) needs from the system to read its
// arguments and write its output the same way everywhere.
namespace xamu::platform {

// The program's arguments in UTF-8, its name first: on Windows taken from the wide command
// line (the narrow one is in the ANSI code page, which cannot hold every name); as given
// elsewhere. The pointers stay valid for the life of the process.
std::vector<char*> Utf8Arguments(int argc, char** argv);

// The one argument a program was started with, as the launcher hands it to the main
// application. On Windows, what follows the program's own path on the raw command line, that
// path quoted or not: Windows passes a line as the starting program wrote it, and the launcher
// writes the path unquoted, spaces and all, so that splitting the line at spaces would cut the
// path apart. On Linux the one argument. Empty when there is none, or (Linux) several.
std::optional<std::string> ArgumentAfterProgramPath(int argc, char** argv);

// Standard input and output carry bytes as they are: on Windows neither "\n" nor a 1A byte is
// translated, so that binary data and text pass as on Linux, and the console shows UTF-8.
// Standard output is written in blocks (the runtime would give a console a write per byte).
void UseStandardStreamsAsBytes();

}  // namespace xamu::platform
