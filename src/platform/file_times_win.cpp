/*
 * Reads and sets a file's last write time through a handle opened for attributes only, converting
 * between FILETIME ticks of 100 nanoseconds and the float date by way of Unix seconds and
 * milliseconds.
 */
#include "platform/windows_api_win.h"

#include <memory>

#include "platform/file_times.h"
#include "platform/held_files_win.h"
#include "platform/local_time.h"
#include "platform/owned_handle_win.h"
#include "platform/system_path_win.h"

namespace xamu::platform {
namespace {

constexpr std::uint64_t kTicksPerMillisecond = 10'000;
constexpr std::uint64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;

// A folder is opened too (FILE_FLAG_BACKUP_SEMANTICS), as its times are read and set alike.
OwnedHandle Open(const std::string& path, DWORD access) {
  // Sharing every mode lets the open succeed while other programs hold the file open.
  HANDLE handle = CreateFileW(SystemPath(path).c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return Own(handle);
}

}  // namespace

std::optional<double> LastWriteTime(const std::string& path) {
  const OwnedHandle file = Open(path, FILE_READ_ATTRIBUTES);
  FILETIME written{};
  if (!file || !GetFileTime(file.get(), nullptr, nullptr, &written)) return std::nullopt;
  const std::uint64_t ticks = (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
  // The millisecond is the tick count within its second divided by 10,000: ticks ending in
  // 1,234,567 give 123.
  return UnixSecondsToFloatDate(FileTimeToUnixSeconds(ticks),
                                static_cast<int>(ticks % kTicksPerSecond / kTicksPerMillisecond));
}

Outcome SetLastWriteTime(const std::string& path, double date) {
  const LocalDateTime local = FloatDateToLocal(date);
  const std::uint64_t ticks = UnixSecondsToFileTime(LocalToUnixSeconds(local)) +
                              static_cast<std::uint64_t>(local.millisecond) * kTicksPerMillisecond;
  // The low 32 bits go to the first field and the high ones to the second, as FILETIME splits
  // them.
  const FILETIME when{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return RetryWhileHeld(SystemPath(path), [&] {
    OwnedHandle file = Open(path, FILE_WRITE_ATTRIBUTES);
    if (!file) return false;
    // Both the last access and the last write time take the new date; the creation time is left as
    // it is.
    const bool set = SetFileTime(file.get(), nullptr, &when, &when) != 0;
    // The reason of a failure, kept past the handle's closing.
    const DWORD reason = GetLastError();
    file.reset();
    SetLastError(reason);
    return set;
  });
}

}  // namespace xamu::platform
