#include "platform/held_files_win.h"

#include <algorithm>

namespace xamu::platform {
namespace {

constexpr DWORD kFirstPause = 20;
constexpr DWORD kLongestPause = 1000;

bool HeldByAnotherProgram(const std::wstring& path, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  // Access denied is a moment's when another program is deleting the file (whose attributes
  // cannot even be read meanwhile) or holds it; it is for good when the file is read-only, a
  // folder, or one this user has no right to change, which a file opened for deletion tells.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_ACCESS_DENIED;
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return false;
  const HANDLE probe =
      CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(probe);
  return true;
}

}  // namespace

Outcome RetryWhileHeld(const std::wstring& path, const std::function<bool()>& attempt) {
  DWORD pause = kFirstPause;
  DWORD waited = 0;
  for (;;) {
    if (attempt()) return Outcome();
    const DWORD error = GetLastError();
    if (!HeldByAnotherProgram(path, error))
      return Outcome::FromSystemError(static_cast<int>(error));
    if (waited >= kHeldFileWait) {
      const Outcome system = Outcome::FromSystemError(static_cast<int>(error));
      return Outcome::Failure("another program has it open (" + system.Reason() + ")",
                              system.ErrorNumber());
    }
    pause = std::min(pause, static_cast<DWORD>(kHeldFileWait) - waited);
    ::Sleep(pause);
    waited += pause;
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace xamu::platform
