#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace xamu::testing {

// The real file system with faults on demand, for the branches a real disk will not take
// when asked (LevelDB's fault-injection Env is the model): the n-th call of a kind fails
// with a reason, deleted files stay in place, the clock runs off by a set amount, the power
// is cut. A failed call changes nothing on the disk, as the real calls' failures do: a copy
// or replacement that fails half-way leaves its target as it was.
class FaultyFileSystem : public platform::FileSystem {
 public:
  enum class Call {
    kGetFileAttributes,
    kSetAttributes,  // normal and read-only alike
    kCreateFolder,
    kListFolder,
    kDeleteFile,
    kCopyFile,
    kReadFile,
    kProbeFile,  // a folder probed for a file's creation
    kRemoveLeftovers,
    kReplaceFile,
    kLastWriteTime,
    kSetLastWriteTime,
    kMoveFile,
    kFlushFolder,
  };

  // Call `n` of that kind (counted from 1, from now on) and every later one fail.
  void FailFrom(Call call, int n, std::string reason = "Input/output error");
  // Deletions report success and leave the file where it was.
  void KeepDeletedFiles() { keep_deleted_ = true; }
  // The clock reads `days` later than the real one (earlier when negative).
  void SkewClock(double days) { clock_skew_ = days; }
  // Calls of a kind made so far.
  int Calls(Call call) const;

  // Power cuts. What a power cut keeps is followed from the first change on: a file's bytes
  // as the replacement or copy that wrote them flushed them before its rename; every change
  // of a folder's names (a file created, replaced, moved in or out, deleted) and of its
  // files' dates and attributes once that folder is flushed. What lay on the disk before
  // counts as kept. Folders stay as they are made.
  //
  // After `n` more changes (replacements, copies, moves, deletions, attribute and date
  // changes, folders made or flushed) the power is cut.
  void CutPowerAfter(int n) { cut_after_ = changes_ + n; }
  // The disk is put back to what a power cut keeps, and every later call fails, leaving it so.
  void CutPower();
  bool PowerCut() const { return power_cut_; }
  // Changes made so far, as CutPowerAfter counts them.
  int Changes() const { return changes_; }

  std::optional<platform::FileAttributes> GetFileAttributes(const std::string& path) override;
  platform::Outcome SetNormalAttributes(const std::string& path) override;
  platform::Outcome SetReadOnlyAttribute(const std::string& path) override;
  platform::Outcome CreateFolder(const std::string& path) override;
  std::vector<platform::FolderEntry> ListFolder(const std::string& folder,
                                                std::string_view pattern) override;
  platform::Outcome DeleteFile(const std::string& path) override;
  platform::Outcome CopyFile(const std::string& source, const std::string& target) override;
  platform::Outcome MoveFile(const std::string& source, const std::string& target) override;
  platform::Outcome FlushFolder(const std::string& folder) override;
  std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) override;
  bool CanCreateFileIn(const std::string& folder) override;
  std::size_t RemoveLeftoverTempFiles(const std::string& folder) override;
  void ReplaceFileAtomically(const std::string& path,
                             std::initializer_list<std::span<const std::uint8_t>> parts,
                             bool executable) override;
  std::optional<double> LastWriteTime(const std::string& path) override;
  platform::Outcome SetLastWriteTime(const std::string& path, double date) override;
  platform::DriveType GetDriveType(const std::string& path) override {
    return real_->GetDriveType(path);
  }
  double CurrentFloatDate() override;

 private:
  // A file as a power cut would leave it.
  struct Kept {
    std::vector<std::uint8_t> bytes;
    double date = 0;
    bool read_only = false;
  };
  using State = std::optional<Kept>;  // none: no such file

  // Counts the call; the failure's reason when it is to fail, else empty. Once the power
  // is cut every call fails.
  std::optional<std::string> Fault(Call call);
  // Before a change of `path`: what it holds now counts as kept, if nothing has been yet.
  void Before(const std::string& path);
  // After a change of `path`: its state now, kept once its folder is flushed; then the power
  // is cut if this was the change it was to be cut after.
  void After(const std::initializer_list<std::string> paths);
  State Now(const std::string& path);

  platform::FileSystem* real_ = &platform::RealFileSystem();
  std::map<Call, int> calls_;
  std::map<Call, std::pair<int, std::string>> failures_;  // from which call, and why
  bool keep_deleted_ = false;
  double clock_skew_ = 0;
  std::map<std::string, State> kept_;                        // by path
  std::map<std::string, std::map<std::string, State>> due_;  // by folder, then path
  int changes_ = 0;
  int cut_after_ = -1;
  bool power_cut_ = false;
};

}  // namespace xamu::testing
