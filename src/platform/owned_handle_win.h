#pragma once

#include <memory>

#include "platform/windows_api_win.h"

namespace xamu::platform {

// A handle closed on every path; empty for a call that failed, whichever of its two failure
// values (NULL, INVALID_HANDLE_VALUE) it answers.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

inline OwnedHandle Own(HANDLE handle) {
  return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace xamu::platform
