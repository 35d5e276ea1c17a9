/*
 * Answers DPI questions with the newest user32 call this Windows has, found by name at run time.
 * When a call is missing, each answer falls back to an older call and, for the system DPI, finally
 * to 96. Each lookup is made once and kept in a function-local static.
 */
#include "ui/win/dpi_win.h"

namespace xamu::ui::win {
namespace {

constexpr UINT kDefaultDpi = 96;

// A function of user32 by its name, or null where this Windows has none.
template <typename Function>
Function FromUser32(const char* name) {
  // GetModuleHandleW only finds a module already in the process; it neither loads user32 nor
  // leaves a handle to free.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForSystemFunction = UINT(WINAPI*)();
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

}  // namespace

UINT SystemDpi() {
  // The static is initialised once, on the first call, even when several threads call at the same
  // time, so GetProcAddress runs only once.
  static const auto for_system = FromUser32<GetDpiForSystemFunction>("GetDpiForSystem");
  if (for_system != nullptr) return for_system();
  HDC screen = GetDC(nullptr);
  // A missing screen DC and a non-positive answer both lead to the 96 returned below.
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
  static const auto for_window = FromUser32<GetDpiForWindowFunction>("GetDpiForWindow");
  // A zero answer, whether the call is missing or the window is not valid, falls back to the
  // system's DPI.
  const UINT dpi = for_window != nullptr ? for_window(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD extended_style, UINT dpi) {
  static const auto for_dpi =
      FromUser32<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  if (for_dpi != nullptr) {
    for_dpi(&rect, style, FALSE, extended_style, dpi);
  } else {
    // The older call takes no DPI, so dpi is ignored on this path.
    AdjustWindowRectEx(&rect, style, FALSE, extended_style);
  }
}

}  // namespace xamu::ui::win
