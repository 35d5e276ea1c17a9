#pragma once

#include <string>
#include <string_view>

#include "platform/ascii_text.h"

namespace xamu::platform {

// What separates the folders of a path: the system's own.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The running executable's path; empty when the system does not say.
std::string ExecutablePath();
// The folder of the running executable, with a trailing separator.
std::string ExecutableFolder();

// The control file (application folder and identity override): c:\XamuINI\eXamu.ini on
// Windows, /etc/XamuINI/eXamu.ini on Linux, or the path named by XAMU_CONTROL_INI when that is
// set.
std::string ControlIniPath();

// File names are case-insensitive for the launcher, as on Windows, whose file systems see to
// it themselves (there the path comes back as it is). On Linux each component of
// `path` that does not exist as written but has an entry in its folder differing only in
// letter case is replaced by that entry's name. Components with no such entry stay as
// written, so a new file gets the name as given.
std::string ResolveCaseInsensitive(std::string_view path);

// The last component of a path.
std::string FileNamePart(std::string_view path);

// A name that, appended to a folder, stays inside it on either platform: not empty, not
// "." or "..", and without a separator of either kind, a drive colon or a NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace xamu::platform
