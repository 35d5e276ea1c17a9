/*
 * Returns the language identifier that Windows reports for the current user.
 */
#include "platform/windows_api_win.h"

#include "platform/user_language.h"

namespace xamu::platform {

std::uint16_t UserDefaultLangId() {
  return GetUserDefaultLangID();
}

}  // namespace xamu::platform
