#pragma once

#include "platform/windows_api_win.h"

#include <string>
#include <string_view>

#include "platform/wide_text_win.h"

// The form of a path that the system's wide-character file calls take whatever its length.
namespace xamu::platform {

// Paths from this length on may pass MAX_PATH once a name is added (a folder's own limit is
// MAX_PATH less the 12 characters of an 8.3 name).
inline constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

// `wide` as it is when short; a longer one made absolute and given the "\\?\" prefix, which
// reaches every length the file system takes. The prefix turns off the system's own reading
// of the path, so GetFullPathNameW does it first: "/" becomes "\", "." and ".." go.
inline std::wstring LongPathForm(std::wstring wide) {
  if (wide.size() < kLongPathFrom || wide.starts_with(LR"(\\?\)")) return wide;
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return wide;
  full.resize(length);
  // A share's path, \\server\share\..., takes the prefix's UNC form.
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

inline std::wstring SystemPath(std::string_view path) {
  return LongPathForm(Wide(path));
}

}  // namespace xamu::platform
