#pragma once

#include "platform/windows_api_win.h"

// The DPI a window is drawn at. The per-monitor calls arrived with Windows 10 1607: on older
// systems (down to Windows 7 SP1) they are missing, and a program that imported them would
// not load at all, so they are looked up when first needed and the older answers stand in.
namespace xamu::ui::win {

// The system's DPI: GetDpiForSystem, else the screen's logical pixels per inch, else 96.
UINT SystemDpi();
// The DPI of the monitor `window` is on: GetDpiForWindow, else the system's.
UINT WindowDpi(HWND window);
// AdjustWindowRectExForDpi, else AdjustWindowRectEx (which measures the frame at the
// system's DPI, the only one an older system draws at).
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD extended_style, UINT dpi);

}  // namespace xamu::ui::win
