#include "platform/windows_api_win.h"

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

constexpr const char* kDefaultControlIni = "c:\\XamuINI\\eXamu.ini";
constexpr const char* kControlIniVariable = "XAMU_CONTROL_INI";

}  // namespace

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    // A path cut to the buffer fills it whole: the buffer grows until the path fits.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return Narrow(path);
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  if (path.empty()) return ".\\";
  return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string ControlIniPath() {
  const std::string override_path = EnvironmentValue(kControlIniVariable);
  return override_path.empty() ? kDefaultControlIni : override_path;
}

// The file system ignores letter case itself.
std::string ResolveCaseInsensitive(std::string_view path) {
  return std::string(path);
}

}  // namespace xamu::platform
