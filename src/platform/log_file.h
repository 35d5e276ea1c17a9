#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the run log (run_log.cpp) needs of the system, in run_log_posix.cpp and
// run_log_win.cpp: its file, opened for appending (on Linux readable by its owner only, on
// Windows under the access rules of the user's application data). Not
// thread-safe: the run log holds its lock around every call.
namespace xamu::platform {

class LogFile {
 public:
  LogFile() = default;
  ~LogFile() { Close(); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens `path` for appending, creating it when it is missing. Left closed when it cannot
  // be opened or is not a regular file: a link in its place is not followed.
  void Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != kClosed; }
  // The bytes in the file: as it was opened, and what Append has written since.
  std::uint64_t Size() const { return size_; }
  // A short or failed write (a full disk) is left as it is.
  void Append(std::string_view line);

 private:
  static constexpr std::intptr_t kClosed = -1;
  // A descriptor, or a Windows handle.
  std::intptr_t handle_ = kClosed;
  std::uint64_t size_ = 0;
};

// Creates the folders that lead to `path`, those missing; a failure shows when the file is
// opened.
void CreateLogFolders(const std::string& path);

// Moves the log at `path` to `aside`, in place of an older copy there, when it is a regular
// file of `limit` bytes or more.
void MoveFullLogAside(const std::string& path, const std::string& aside, std::uint64_t limit);

}  // namespace xamu::platform
