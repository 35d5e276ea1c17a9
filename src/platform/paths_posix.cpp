/*
 * Answers path queries on Linux: the executable is found through /proc/self/exe, and the control
 * file path comes from the environment or a fixed default. ResolveCaseInsensitive walks a path one
 * component at a time. It keeps each component that exists as written, and otherwise searches the
 * folder built so far for a name that differs only in letter case. Once a component has no match,
 * the rest are copied as written.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/directory_posix.h"

namespace xamu::platform {
namespace {

constexpr const char* kDefaultControlIni = "/etc/XamuINI/eXamu.ini";
constexpr const char* kControlIniVariable = "XAMU_CONTROL_INI";

// lstat is used, so a symbolic link counts as existing even when its target is missing.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The name of an entry of `folder` equal to `name` but for letter case, or empty.
std::string FindIgnoringCase(const std::string& folder, std::string_view name) {
  const DirectoryHandle dir = OpenDirectory(folder.empty() ? "." : folder);
  if (!dir) return {};
  while (const dirent* entry = readdir(dir.get())) {
    if (EqualsIgnoringCase(entry->d_name, name)) return entry->d_name;
  }
  return {};
}

}  // namespace

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  // One byte is held back; readlink writes no terminating NUL.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "";
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  if (path.empty()) return "./";
  return path.substr(0, path.rfind(kPathSeparator) + 1);
}

std::string ControlIniPath() {
  const char* override_path = std::getenv(kControlIniVariable);
  return override_path != nullptr && *override_path != '\0' ? override_path : kDefaultControlIni;
}

std::string ResolveCaseInsensitive(std::string_view path) {
  // An empty path, or one that exists as written, is returned unchanged without reading any
  // folder.
  if (path.empty() || Exists(std::string(path))) return std::string(path);
  std::string resolved;
  bool parent_exists = true;
  std::size_t start = 0;
  if (path[0] == kPathSeparator) {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    // With no further separator, the component runs to the end; a trailing separator leads to one
    // last pass with an empty component.
    const std::size_t end = std::min(path.find(kPathSeparator, start), path.size());
    const std::string_view component = path.substr(start, end - start);
    std::string name(component);
    if (parent_exists && !component.empty() && component != "." && component != "..") {
      if (!Exists(resolved + name)) {
        const std::string found = FindIgnoringCase(resolved, component);
        if (found.empty()) {
          // The folder for later components does not exist, so they are no longer searched and
          // stay as written.
          parent_exists = false;
        } else {
          name = found;
        }
      }
    }
    resolved += name;
    if (end < path.size()) resolved += kPathSeparator;
    start = end + 1;
  }
  return resolved;
}

}  // namespace xamu::platform
