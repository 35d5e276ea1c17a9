#include <windows.h>

#include "support/wine.h"

namespace xamu::testing {

bool RunsUnderWine() {
  // Wine's ntdll has a function of its own that Windows' lacks.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace xamu::testing
