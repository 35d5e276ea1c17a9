/*
 * Writes each change to both the system's environment block and the C runtime's copy, which getenv
 * reads, so both readers agree.
 */
#include <windows.h>

#include <cstdlib>

#include "platform/wide_text_win.h"
#include "support/set_environment.h"

namespace xamu::testing {

void SetEnvironment(const std::string& name, const std::string& value) {
  const std::wstring wide_name = platform::Wide(name);
  const std::wstring wide_value = platform::Wide(value);
  SetEnvironmentVariableW(wide_name.c_str(), wide_value.c_str());
  _wputenv_s(wide_name.c_str(), wide_value.c_str());
}

void UnsetEnvironment(const std::string& name) {
  const std::wstring wide_name = platform::Wide(name);
  SetEnvironmentVariableW(wide_name.c_str(), nullptr);
  // An empty value makes _wputenv_s remove the variable.
  _wputenv_s(wide_name.c_str(), L"");
}

}  // namespace xamu::testing
