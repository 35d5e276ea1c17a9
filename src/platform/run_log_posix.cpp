/*
 * Finds the launcher log's path from the XDG state folder or the home folder, and opens, appends
 * to, closes, makes folders for and moves aside that log with POSIX calls. LogFile holds a
 * descriptor and a byte count: Open seeds the count from fstat, Append adds each write's count,
 * and Close resets both.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/log_file.h"
#include "platform/run_log.h"

namespace xamu::platform {

std::string RunLogPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // XDG_STATE_HOME counts only as an absolute path; an empty or relative value falls through to
  // HOME.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/xamu/launcher.log";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0')
    return std::string(home) + "/.local/state/xamu/launcher.log";
  return "";
}

void LogFile::Open(const std::string& path) {
  Close();
  // O_NOFOLLOW makes the open fail when the path is a symbolic link; mode 0600 applies only when
  // the file is created.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  struct stat st {};
  // A directory, device or pipe is closed again and the log stays closed.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    return;
  }
  if (fd < 0) return;
  handle_ = fd;
  // The count starts at the file's current length, so it includes bytes from earlier runs.
  size_ = static_cast<std::uint64_t>(st.st_size);
}

void LogFile::Close() {
  if (handle_ != kClosed) close(static_cast<int>(handle_));
  handle_ = kClosed;
  size_ = 0;
}

void LogFile::Append(std::string_view line) {
  if (handle_ == kClosed) return;
  const ssize_t written = write(static_cast<int>(handle_), line.data(), line.size());
  // A failed write adds nothing, and a short write adds only the bytes that went out.
  if (written > 0) size_ += static_cast<std::uint64_t>(written);
}

void CreateLogFolders(const std::string& path) {
  std::error_code ignored;
  // Errors are dropped; if the folder is still missing, Open fails on its own.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
}

void MoveFullLogAside(const std::string& path, const std::string& aside, std::uint64_t limit) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) >= limit) {
    // rename replaces an existing aside file, and any failure is ignored.
    std::rename(path.c_str(), aside.c_str());
  }
}

}  // namespace xamu::platform
