/*
 * On POSIX both directions pass through UTF-16, using the Windows-1252 converters of
 * text_encoding.
 */
#include "platform/ansi_code_page.h"

#include "platform/text_encoding.h"

namespace xamu::platform {

std::string AnsiToUtf8(std::string_view bytes) {
  return Utf16ToUtf8(Windows1252ToUtf16(bytes));
}

std::string Utf8ToAnsi(std::string_view text) {
  return Utf16ToWindows1252(Utf8ToUtf16(text));
}

}  // namespace xamu::platform
