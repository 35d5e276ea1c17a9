/*
 * Reads the variable through getenv, mapping an unset one to an empty string.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace xamu::platform {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace xamu::platform
