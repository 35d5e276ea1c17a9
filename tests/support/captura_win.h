#pragma once

#include <windows.h>

#include <string>

namespace xamu::testing {

// Saves what the screen shows of the window, its frame included, as `folder`/`name`.png (a
// Linux folder): read from the framebuffer file of the Xvfb the tests run on (the Linux path
// in XAMU_XVFB_FRAMEBUFFER) and converted with netpbm. False when there is no such file or
// the conversion failed. Any thread; the window's thread must be handling its messages.
bool SaveScreenshot(HWND window, const std::string& folder, const std::string& name);

}  // namespace xamu::testing
