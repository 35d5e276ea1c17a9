/*
 * Passes arguments through unchanged; the lone argument is argv[1] only when exactly one was
 * given, and the streams need no setup.
 */
#include "platform/console.h"

namespace xamu::platform {

std::vector<char*> Utf8Arguments(int argc, char** argv) {
  return std::vector<char*>(argv, argv + argc);
}

std::optional<std::string> ArgumentAfterProgramPath(int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  return std::string(argv[1]);
}

void UseStandardStreamsAsBytes() {}

}  // namespace xamu::platform
