#pragma once

#include "platform/windows_api_win.h"

#include <functional>
#include <string>

#include "platform/outcome.h"

// A virus scanner, the search indexer, a backup or a cloud-sync client opens a new file (a new
// program above all) for a moment without sharing it, so that a replacement, copy, deletion or
// attribute change of that file fails for a moment. Such failures are waited out.
namespace xamu::platform {

// How long the pauses between tries add up to at most, in milliseconds.
inline constexpr int kHeldFileWait = 10'000;

// Runs `attempt`, a system call that sets the thread's last error when it returns false, again
// after growing pauses while it fails because another program holds `path` (a sharing or lock
// violation, or access denied to a file that exists and is not read-only), for about
// kHeldFileWait in all. Its failure's reason then says that another program has the file
// open; any other failure is returned at once, with the system's reason.
Outcome RetryWhileHeld(const std::wstring& path, const std::function<bool()>& attempt);

}  // namespace xamu::platform
