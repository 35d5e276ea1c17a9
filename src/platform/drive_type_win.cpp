#include "platform/windows_api_win.h"

#include <vector>

#include "platform/drive_type.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {

DriveType GetDriveType(const std::string& path) {
  // The drive or mount point that holds the path, whose kind the system tells.
  const std::wstring wide = Wide(path.empty() ? "." : path);
  std::vector<wchar_t> root(wide.size() + MAX_PATH + 1);
  if (!GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
    return DriveType::kUnknown;
  }
  const UINT kind = GetDriveTypeW(root.data());
  return kind <= static_cast<UINT>(DriveType::kRamDisk) ? static_cast<DriveType>(kind)
                                                        : DriveType::kUnknown;
}

}  // namespace xamu::platform
