#include "platform/ansi_code_page.h"

#include "platform/wide_text_win.h"

namespace xamu::platform {

std::string AnsiToUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return Narrow(wide);
}

std::string Utf8ToAnsi(std::string_view text) {
  const std::wstring wide = Wide(text);
  if (wide.empty()) return {};
  // No best fit: a character the page lacks is "?", as on Linux, never a look-alike letter
  // that would name another file.
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                       static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace xamu::platform
