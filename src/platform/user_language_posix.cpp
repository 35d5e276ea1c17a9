/*
 * Maps the first non-empty of LC_ALL, LC_MESSAGES and LANG through LangIdOfLocale; when none is
 * set the result is 0x0409.
 */
#include "platform/user_language.h"

#include <cstdlib>

namespace xamu::platform {

std::uint16_t UserDefaultLangId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LangIdOfLocale(value);
  }
  return kEnglishUnitedStates;
}

}  // namespace xamu::platform
