/*
 * Wraps the real file system so that each call first passes Fault, which counts calls by kind and
 * fails them from a set count on, or fails all of them once the power is cut. Changing calls
 * record, through Before, what a path held before its first change (kept_), and, through After,
 * its state after each change, filed under its folder in due_. A successful FlushFolder moves that
 * folder's due states into kept_, and CutPower writes kept_ back to the disk. Before runs only
 * after Fault lets the call through, so a failed call records nothing.
 */
#include "support/faulty_file_system.h"

#include <filesystem>

#include "platform/errors.h"

namespace xamu::testing {
namespace {

using platform::Outcome;

// The reason every call gives once power_cut_ is set.
constexpr const char* kNoPower = "the power is cut";

// One spelling per path and per folder, whatever separators the caller used.
std::string PathKey(const std::string& path) {
  // For example, "a/./b" and "a//b" both become "a/b", so kept_ and due_ hold one entry per file.
  return std::filesystem::path(path).lexically_normal().string();
}
std::string FolderKey(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).lexically_normal();
  // A folder given as "d/e/" normalizes with an empty filename; its parent "d/e" is taken so that
  // it matches FolderOfPath of "d/e/f".
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder.string();
}
std::string FolderOfPath(const std::string& path) {
  return std::filesystem::path(PathKey(path)).parent_path().string();
}

}  // namespace

void FaultyFileSystem::FailFrom(Call call, int n, std::string reason) {
  // n counts from the calls made so far: with 2 already made, FailFrom(call, 1) sets the threshold
  // to 3, so the third call and every later one fail.
  failures_[call] = {calls_[call] + n, std::move(reason)};
}

int FaultyFileSystem::Calls(Call call) const {
  const auto it = calls_.find(call);
  return it == calls_.end() ? 0 : it->second;
}

std::optional<std::string> FaultyFileSystem::Fault(Call call) {
  if (power_cut_) return kNoPower;
  // Every call is counted, failing or not, except once the power is cut, which returns before
  // counting.
  const int n = ++calls_[call];
  const auto it = failures_.find(call);
  if (it == failures_.end() || n < it->second.first) return std::nullopt;
  return it->second.second;
}

FaultyFileSystem::State FaultyFileSystem::Now(const std::string& path) {
  const std::optional<platform::FileAttributes> a = real_->GetFileAttributes(path);
  // A missing path or a folder gives the empty state; unreadable bytes or date fall back to empty
  // and 0.
  if (!a || a->directory) return std::nullopt;
  return Kept{.bytes = real_->ReadFileBytes(path).value_or(std::vector<std::uint8_t>{}),
              .date = real_->LastWriteTime(path).value_or(0),
              .read_only = a->read_only};
}

void FaultyFileSystem::Before(const std::string& path) {
  // try_emplace keeps the first state recorded, so kept_ holds what the path had before its first
  // change, or what a flush has since made kept.
  kept_.try_emplace(PathKey(path), Now(path));
}

void FaultyFileSystem::After(const std::initializer_list<std::string> paths) {
  // A later change of the same path overwrites its due state, so a flush keeps only the last one.
  for (const std::string& path : paths) due_[FolderOfPath(path)][PathKey(path)] = Now(path);
  // cut_after_ stays -1 until CutPowerAfter sets it, while changes_ only grows from 1, so no cut
  // happens before that call.
  if (++changes_ == cut_after_) CutPower();
}

void FaultyFileSystem::CutPower() {
  power_cut_ = true;
  for (const auto& [path, state] : kept_) {
    // A path with no file before its first change is removed, its read-only flag cleared first so
    // that the deletion can go through.
    if (!state) {
      (void)real_->SetNormalAttributes(path);
      (void)real_->DeleteFile(path);
      continue;
    }
    // The bytes are written first, since writing sets a new date; then the kept date and the flag
    // are put back.
    real_->ReplaceFileAtomically(path, {state->bytes}, false);
    (void)real_->SetLastWriteTime(path, state->date);
    if (state->read_only) (void)real_->SetReadOnlyAttribute(path);
  }
}

std::optional<platform::FileAttributes> FaultyFileSystem::GetFileAttributes(
    const std::string& path) {
  if (Fault(Call::kGetFileAttributes)) return std::nullopt;
  return real_->GetFileAttributes(path);
}

Outcome FaultyFileSystem::SetNormalAttributes(const std::string& path) {
  if (auto reason = Fault(Call::kSetAttributes)) return Outcome::Failure(*reason);
  Before(path);
  Outcome done = real_->SetNormalAttributes(path);
  After({path});
  return done;
}

Outcome FaultyFileSystem::SetReadOnlyAttribute(const std::string& path) {
  if (auto reason = Fault(Call::kSetAttributes)) return Outcome::Failure(*reason);
  Before(path);
  Outcome done = real_->SetReadOnlyAttribute(path);
  After({path});
  return done;
}

Outcome FaultyFileSystem::CreateFolder(const std::string& path) {
  if (auto reason = Fault(Call::kCreateFolder)) return Outcome::Failure(*reason);
  Outcome done = real_->CreateFolder(path);
  // Making a folder records no file state, since folders stay as they are made, but it still
  // counts as a change toward the cut.
  After({});
  return done;
}

std::vector<platform::FolderEntry> FaultyFileSystem::ListFolder(const std::string& folder,
                                                                std::string_view pattern) {
  if (Fault(Call::kListFolder)) return {};
  return real_->ListFolder(folder, pattern);
}

Outcome FaultyFileSystem::DeleteFile(const std::string& path) {
  if (auto reason = Fault(Call::kDeleteFile)) return Outcome::Failure(*reason);
  // Returns before Before and After, so a kept deletion is neither recorded nor counted as a
  // change.
  if (keep_deleted_) return Outcome();
  Before(path);
  Outcome done = real_->DeleteFile(path);
  After({path});
  return done;
}

Outcome FaultyFileSystem::CopyFile(const std::string& source, const std::string& target) {
  if (auto reason = Fault(Call::kCopyFile)) return Outcome::Failure(*reason);
  Before(target);
  Outcome done = real_->CopyFile(source, target);
  After({target});
  return done;
}

Outcome FaultyFileSystem::MoveFile(const std::string& source, const std::string& target) {
  if (auto reason = Fault(Call::kMoveFile)) return Outcome::Failure(*reason);
  // Both ends are recorded: the source disappears and the target appears or changes.
  Before(source);
  Before(target);
  Outcome done = real_->MoveFile(source, target);
  After({source, target});
  return done;
}

Outcome FaultyFileSystem::FlushFolder(const std::string& folder) {
  if (auto reason = Fault(Call::kFlushFolder)) return Outcome::Failure(*reason);
  Outcome done = real_->FlushFolder(folder);
  if (done) {
    // Only a successful flush makes the folder's pending states what a cut keeps; after a failed
    // one they stay due.
    for (auto& [path, state] : due_[FolderKey(folder)]) kept_[path] = std::move(state);
    due_.erase(FolderKey(folder));
  }
  // A flush counts as a change whether or not it succeeded.
  After({});
  return done;
}

void FaultyFileSystem::ReplaceFileAtomically(
    const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
    bool executable) {
  if (auto reason = Fault(Call::kReplaceFile)) {
    // This call returns nothing, so it reports the failure by throwing, with nothing recorded.
    throw EInOutError("cannot write " + path + ": " + *reason);
  }
  Before(path);
  real_->ReplaceFileAtomically(path, parts, executable);
  After({path});
}

std::optional<double> FaultyFileSystem::LastWriteTime(const std::string& path) {
  if (Fault(Call::kLastWriteTime)) return std::nullopt;
  return real_->LastWriteTime(path);
}

std::optional<std::vector<std::uint8_t>> FaultyFileSystem::ReadFileBytes(const std::string& path) {
  if (Fault(Call::kReadFile)) return std::nullopt;
  return real_->ReadFileBytes(path);
}

bool FaultyFileSystem::CanCreateFileIn(const std::string& folder) {
  if (Fault(Call::kProbeFile)) return false;
  return real_->CanCreateFileIn(folder);
}

std::size_t FaultyFileSystem::RemoveLeftoverTempFiles(const std::string& folder) {
  if (Fault(Call::kRemoveLeftovers)) return 0;
  return real_->RemoveLeftoverTempFiles(folder);
}

Outcome FaultyFileSystem::SetLastWriteTime(const std::string& path, double date) {
  if (auto reason = Fault(Call::kSetLastWriteTime)) return Outcome::Failure(*reason);
  Before(path);
  Outcome done = real_->SetLastWriteTime(path, date);
  After({path});
  return done;
}

double FaultyFileSystem::CurrentFloatDate() {
  // The skew is in days, added to the real date value.
  return real_->CurrentFloatDate() + clock_skew_;
}

}  // namespace xamu::testing
