#pragma once

#include <string>

namespace xamu::platform {

// The value of the environment variable `name`; empty when it is unset or empty.
std::string EnvironmentValue(const char* name);

}  // namespace xamu::platform
