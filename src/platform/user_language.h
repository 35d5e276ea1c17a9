#pragma once

#include <cstdint>
#include <string_view>

namespace xamu::platform {

// English (United States), where no other language is known.
inline constexpr std::uint16_t kEnglishUnitedStates = 0x0409;

// The Windows language identifier of the user: the system's own on Windows; on POSIX that
// of the user's locale (LC_ALL, else LC_MESSAGES, else LANG): es_MX gives 0x080A, es_ES
// 0x0C0A, en_US 0x0409, fr_FR 0x040C. The C/POSIX locale and unknown languages give 0x0409.
std::uint16_t UserDefaultLangId();

// The Windows language identifier of one locale name such as "es_MX.UTF-8".
std::uint16_t LangIdOfLocale(std::string_view locale);

}  // namespace xamu::platform
