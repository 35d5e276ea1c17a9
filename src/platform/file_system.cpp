/*
 * Binds the FileSystem interface to this machine: a private final class forwards each virtual call
 * unchanged to the free function of the same name, and RealFileSystem hands out one shared
 * instance of it. Code that takes a FileSystem reference gets the real calls from here, while
 * tests can pass their own implementation instead.
 */
#include "platform/file_system.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace xamu::platform {
namespace {

class SystemFileSystem final : public FileSystem {
 public:
  std::optional<FileAttributes> GetFileAttributes(const std::string& path) override {
    // The platform:: qualifier is needed: unqualified, the name would find this member first and
    // call itself without end.
    return platform::GetFileAttributes(path);
  }
  Outcome SetNormalAttributes(const std::string& path) override {
    return platform::SetNormalAttributes(path);
  }
  Outcome SetReadOnlyAttribute(const std::string& path) override {
    return platform::SetReadOnlyAttribute(path);
  }
  Outcome CreateFolder(const std::string& path) override { return platform::CreateFolder(path); }
  std::vector<FolderEntry> ListFolder(const std::string& folder,
                                      std::string_view pattern) override {
    return platform::ListFolder(folder, pattern);
  }
  Outcome DeleteFile(const std::string& path) override { return platform::DeleteFile(path); }
  Outcome CopyFile(const std::string& source, const std::string& target) override {
    return platform::CopyFile(source, target);
  }
  Outcome MoveFile(const std::string& source, const std::string& target) override {
    return platform::MoveFile(source, target);
  }
  Outcome FlushFolder(const std::string& folder) override { return platform::FlushFolder(folder); }
  std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) override {
    return platform::ReadFileBytes(path);
  }
  bool CanCreateFileIn(const std::string& folder) override {
    return platform::CanCreateFileIn(folder);
  }
  std::size_t RemoveLeftoverTempFiles(const std::string& folder) override {
    return platform::RemoveLeftoverTempFiles(folder);
  }
  void ReplaceFileAtomically(const std::string& path,
                             std::initializer_list<std::span<const std::uint8_t>> parts,
                             bool executable) override {
    // Whatever the free function throws reaches the caller unchanged.
    platform::ReplaceFileAtomically(path, parts, executable);
  }
  std::optional<double> LastWriteTime(const std::string& path) override {
    return platform::LastWriteTime(path);
  }
  Outcome SetLastWriteTime(const std::string& path, double date) override {
    return platform::SetLastWriteTime(path, date);
  }
  DriveType GetDriveType(const std::string& path) override { return platform::GetDriveType(path); }
  double CurrentFloatDate() override { return platform::CurrentFloatDate(); }
};

}  // namespace

FileSystem& RealFileSystem() {
  // A function-local static is built on the first call, once even when threads race, and lives
  // until the process ends; the class holds no state, so every caller shares it.
  static SystemFileSystem file_system;
  return file_system;
}

}  // namespace xamu::platform
