#include "platform/windows_api_win.h"

#include "platform/environment.h"
#include "platform/log_file.h"
#include "platform/run_log.h"
#include "platform/system_path_win.h"

namespace xamu::platform {
namespace {

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::string RunLogPath() {
  const std::string local = EnvironmentValue("LOCALAPPDATA");
  return local.empty() ? "" : local + "\\Xamu\\launcher.log";
}

// The file takes the access rules of its folder, which in the user's local application data
// are the user's own (and the system's and its administrators').
void LogFile::Open(const std::string& path) {
  Close();
  // FILE_APPEND_DATA alone: every write goes to the end, whoever else writes there. The link
  // itself is opened, never its target, and refused below.
  HANDLE file =
      CreateFileW(SystemPath(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(file);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

void LogFile::Close() {
  if (handle_ != kClosed) CloseHandle(AsHandle(handle_));
  handle_ = kClosed;
  size_ = 0;
}

void LogFile::Append(std::string_view line) {
  if (handle_ == kClosed) return;
  DWORD written = 0;
  if (WriteFile(AsHandle(handle_), line.data(), static_cast<DWORD>(line.size()), &written,
                nullptr)) {
    size_ += written;
  }
}

void CreateLogFolders(const std::string& path) {
  const std::wstring wide = SystemPath(path);
  // Each folder on the way, from the first after the drive or the share; those that exist
  // refuse, which is what is wanted.
  for (std::size_t separator = wide.find_first_of(L"\\/"); separator != std::wstring::npos;
       separator = wide.find_first_of(L"\\/", separator + 1)) {
    if (separator > 0) CreateDirectoryW(wide.substr(0, separator).c_str(), nullptr);
  }
}

void MoveFullLogAside(const std::string& path, const std::string& aside, std::uint64_t limit) {
  const std::wstring from = SystemPath(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &data)) return;
  const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      size < limit) {
    return;
  }
  MoveFileExW(from.c_str(), SystemPath(aside).c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace xamu::platform
