#pragma once

#include "platform/windows_api_win.h"

namespace xamu::testing {

// Whether the tests run under Wine, whose ntdll names its own version; for the few tests
// that meet a fault of Wine rather than of the program, and skip there only.
inline bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace xamu::testing
