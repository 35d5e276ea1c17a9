#include "platform/held_files_win.h"

#include <algorithm>

namespace xamu::platform {
namespace {

constexpr DWORD kFirstPause = 20;
constexpr DWORD kLongestPause = 1000;

bool HeldByAnotherProgram(const std::wstring& path, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  // A read-only file, or a folder, refuses for good; a file that is merely open elsewhere,
  // or about to be deleted by another program, refuses with access denied for a moment.
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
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
    ::Sleep(pause);
    waited += pause;
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace xamu::platform
