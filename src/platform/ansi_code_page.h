#pragma once

#include <string>
#include <string_view>

// Text in the system's ANSI code page, which is what installers and older editors write into
// settings files: the one Windows is set to on Windows, and Windows-1252 on Linux, where such
// files arrive from Windows.
namespace xamu::platform {

std::string AnsiToUtf8(std::string_view bytes);
// A character the code page cannot hold becomes "?".
std::string Utf8ToAnsi(std::string_view text);

}  // namespace xamu::platform
