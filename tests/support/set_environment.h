#pragma once

#include <string>

namespace xamu::testing {

// Sets the variable for this process and the programs it starts (on Windows in the system's
// block as well as the C runtime's, so that both readers of it agree).
void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

}  // namespace xamu::testing
