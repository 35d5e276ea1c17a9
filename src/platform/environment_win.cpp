#include "platform/windows_api_win.h"

#include "platform/environment.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {

// The wide-character environment, so that a value naming a folder with accents (a user's
// profile) arrives whole rather than through the ANSI code page.
std::string EnvironmentValue(const char* name) {
  const std::wstring wide_name = Wide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD needed =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (needed == 0) return {};
    if (needed < value.size()) {
      value.resize(needed);
      return Narrow(value);
    }
    value.resize(needed);
  }
}

}  // namespace xamu::platform
