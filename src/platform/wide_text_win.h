/*
 * Converts between UTF-8 and UTF-16 with the Windows conversion calls, each conversion in two
 * passes. The first call has no buffer and asks for the length. The second writes into a string of
 * exactly that size. Empty input returns at once, since those calls reject a zero length.
 */
#pragma once

#include "platform/windows_api_win.h"

#include <string>
#include <string_view>

// UTF-8, the launcher's own text, to and from the UTF-16 of Windows' wide-character calls.
namespace xamu::platform {

inline std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

inline std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace xamu::platform
