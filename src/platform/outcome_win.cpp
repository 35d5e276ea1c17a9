#include "platform/windows_api_win.h"

#include "platform/outcome.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {

Outcome Outcome::FromSystemError() {
  return FromSystemError(static_cast<int>(GetLastError()));
}

Outcome Outcome::FromSystemError(int error_number) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error_number), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? Narrow(std::wstring_view(text, length))
                                  : "System error " + std::to_string(error_number);
  LocalFree(text);
  // The system's texts end with a period and a line break; the error texts add their own.
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return Failure(std::move(reason), error_number);
}

}  // namespace xamu::platform
