#include "platform/console.h"

namespace xamu::platform {

std::vector<char*> Utf8Arguments(int argc, char** argv) {
  return std::vector<char*>(argv, argv + argc);
}

void UseStandardStreamsAsBytes() {}

}  // namespace xamu::platform
