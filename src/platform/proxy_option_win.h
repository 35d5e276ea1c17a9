#pragma once

#include "platform/windows_api_win.h"
// After windows.h, which it needs.
#include <wininet.h>

#include <optional>

#include "platform/system_proxy.h"

namespace xamu::platform {

// The proxy settings WinINet answers for `internet` (a session's own, or the system's for
// nullptr), with the list's text read whichever width this WinINet writes it in.
std::optional<WinInetProxyInfo> QueryProxyOption(HINTERNET internet);

}  // namespace xamu::platform
