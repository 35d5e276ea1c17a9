#include "platform/windows_api_win.h"

#include <random>
#include <utility>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/held_files_win.h"
#include "platform/system_path_win.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

// What a replacement carries over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// The longest name a file system of Windows takes, in UTF-16 units.
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kRandomLetters = 6;
// Tries at a free temporary name before a folder counts as refusing new files.
constexpr int kNameTries = 100;

// Closes a handle on every path.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() { return !IsOpen() || CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)); }

 private:
  HANDLE handle_;
};

// A directory search, closed on every path.
class Search {
 public:
  Search(const std::wstring& pattern, WIN32_FIND_DATAW& first)
      : handle_(FindFirstFileW(pattern.c_str(), &first)) {}
  ~Search() {
    if (IsOpen()) FindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

FileAttributes AttributesOf(DWORD a) {
  FileAttributes attributes;
  attributes.directory = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  attributes.read_only = (a & FILE_ATTRIBUTE_READONLY) != 0;
  attributes.hidden = (a & FILE_ATTRIBUTE_HIDDEN) != 0;
  attributes.system = (a & FILE_ATTRIBUTE_SYSTEM) != 0;
  attributes.archive = (a & FILE_ATTRIBUTE_ARCHIVE) != 0;
  attributes.reparse_point = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return attributes;
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// The folder part of `path` with its separator; empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

std::wstring WithSeparator(std::wstring folder) {
  if (!folder.empty() && !IsSeparator(folder.back())) folder += L'\\';
  return folder;
}

std::wstring RandomLetters() {
  static constexpr wchar_t kLetters[] =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
  std::wstring letters;
  for (std::size_t i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(generator)];
  return letters;
}

// ".NAME.xamu-XXXXXX" beside `target`, NAME cut where the whole would pass the longest name
// the file system takes (never between the two halves of a character).
std::wstring TempNameBeside(const std::wstring& target) {
  const std::wstring folder = FolderOf(target);
  std::wstring name = target.substr(folder.size());
  const std::size_t room = kLongestName - 1 - Wide(kTempFileMark).size() - kRandomLetters;
  if (name.size() > room) {
    name.resize(room);
    if (IS_HIGH_SURROGATE(name.back())) name.pop_back();
  }
  return folder + L"." + name + Wide(kTempFileMark) + RandomLetters();
}

// A new file of its own beside `target`, opened for writing; not open when none can be made.
std::pair<Handle, std::wstring> CreateTempFileBeside(const std::wstring& target, DWORD flags) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::wstring temp = LongPathForm(TempNameBeside(target));
    HANDLE handle = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return {Handle(handle), std::move(temp)};
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return {Handle(INVALID_HANDLE_VALUE), std::wstring()};
}

// Removes a temporary file whatever attributes it was given, keeping the thread's last error
// (the reason of the failure being reported).
void RemoveTempFile(const std::wstring& temp) {
  const DWORD reason = GetLastError();
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temp.c_str());
  SetLastError(reason);
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes = bytes.subspan(written);
  }
  return true;
}

// Renames `source` over `target` in one step, written through to the disk before it returns.
// A read-only target refuses to be replaced, so its read-only attribute is cleared first, and
// set again when the rename fails.
Outcome Rename(const std::wstring& source, const std::wstring& target) {
  const DWORD previous = GetFileAttributesW(target.c_str());
  const bool unlock = previous != INVALID_FILE_ATTRIBUTES &&
                      (previous & FILE_ATTRIBUTE_READONLY) != 0 &&
                      (previous & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (unlock) SetFileAttributesW(target.c_str(), previous & ~FILE_ATTRIBUTE_READONLY);
  const Outcome moved = RetryWhileHeld(target, [&] {
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
  if (!moved && unlock) SetFileAttributesW(target.c_str(), previous);
  return moved;
}

// Rename, the temporary file removed when it fails.
Outcome MoveOver(const std::wstring& temp, const std::wstring& target) {
  const Outcome moved = Rename(temp, target);
  if (!moved) RemoveTempFile(temp);
  return moved;
}

// The bytes of a file that CopyFileW made, flushed so that they are on the disk before its
// name is. A read-only copy (the source's attribute) is opened for writing with the
// attribute cleared for the moment.
Outcome FlushCopy(const std::wstring& copy) {
  const DWORD attributes = GetFileAttributesW(copy.c_str());
  const bool read_only =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only) SetFileAttributesW(copy.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  Handle file(CreateFileW(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  const Outcome flushed = OutcomeOf(file.IsOpen() && FlushFileBuffers(file.get()));
  file.Close();
  if (read_only) SetFileAttributesW(copy.c_str(), attributes);
  return flushed;
}

std::string SystemReason() {
  return Outcome::FromSystemError().Reason();
}

}  // namespace

std::optional<FileAttributes> GetFileAttributes(const std::string& path) {
  const DWORD a = GetFileAttributesW(SystemPath(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return AttributesOf(a);
}

Outcome SetNormalAttributes(const std::string& path) {
  const std::wstring wide = SystemPath(path);
  return RetryWhileHeld(
      wide, [&] { return SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL) != 0; });
}

Outcome SetReadOnlyAttribute(const std::string& path) {
  const std::wstring wide = SystemPath(path);
  const DWORD a = GetFileAttributesW(wide.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return Outcome::FromSystemError();
  return RetryWhileHeld(
      wide, [&] { return SetFileAttributesW(wide.c_str(), a | FILE_ATTRIBUTE_READONLY) != 0; });
}

Outcome CreateFolder(const std::string& path) {
  return OutcomeOf(CreateDirectoryW(SystemPath(path).c_str(), nullptr) != 0);
}

std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view pattern) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found{};
  // Every name is asked for and matched here: the system's own matching also tries each
  // file's short 8.3 name, so that "*.exe" would find "program.exe1".
  const Search search(LongPathForm(WithSeparator(Wide(folder)) + L"*"), found);
  if (!search.IsOpen()) return entries;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    std::string utf8 = Narrow(name);
    if (!MatchesPattern(utf8, pattern)) continue;
    entries.push_back({std::move(utf8), AttributesOf(found.dwFileAttributes)});
  } while (FindNextFileW(search.get(), &found));
  return entries;
}

bool CanCreateFileIn(const std::string& folder) {
  // The probe's file is deleted when its handle closes, which the system does for a process
  // that dies too: nothing is left behind whatever happens.
  const std::wstring probe = WithSeparator(Wide(folder)) + L"probe";
  const auto [file, name] = CreateTempFileBeside(
      probe, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
  return file.IsOpen();
}

Outcome DeleteFile(const std::string& path) {
  const std::wstring wide = SystemPath(path);
  return RetryWhileHeld(wide, [&] { return DeleteFileW(wide.c_str()) != 0; });
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  const Handle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.IsOpen()) return std::nullopt;
  // Sized once from the file's length; a file that grows meanwhile is still read whole.
  std::vector<std::uint8_t> bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t filled = 0;
  std::uint8_t tail[4096];
  for (;;) {
    const bool full = filled == bytes.size();
    std::uint8_t* into = full ? tail : bytes.data() + filled;
    const std::size_t room = full ? sizeof tail : bytes.size() - filled;
    DWORD n = 0;
    if (!ReadFile(file.get(), into, static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)), &n,
                  nullptr)) {
      return std::nullopt;
    }
    if (n == 0) break;
    if (full) bytes.insert(bytes.end(), tail, tail + n);
    filled += n;
  }
  bytes.resize(filled);
  return bytes;
}

Outcome CopyFile(const std::string& source, const std::string& target) {
  const std::wstring from = SystemPath(source);
  const std::wstring to = SystemPath(target);
  // The copy is made beside the target under a name of its own, then renamed over it, so a
  // failure leaves the target as it was. CopyFileW brings the last-write time and the
  // source's attributes.
  auto [reserved, temp] = CreateTempFileBeside(to, FILE_ATTRIBUTE_NORMAL);
  if (!reserved.IsOpen()) return Outcome::FromSystemError();
  reserved.Close();
  const Outcome copied =
      RetryWhileHeld(from, [&] { return CopyFileW(from.c_str(), temp.c_str(), FALSE) != 0; });
  if (!copied) {
    RemoveTempFile(temp);
    return copied;
  }
  if (const Outcome flushed = FlushCopy(temp); !flushed) {
    RemoveTempFile(temp);
    return flushed;
  }
  return MoveOver(temp, to);
}

Outcome MoveFile(const std::string& source, const std::string& target) {
  return Rename(SystemPath(source), SystemPath(target));
}

Outcome FlushFolder(const std::string& /*folder*/) {
  // Every rename here is made with MOVEFILE_WRITE_THROUGH. NTFS writes its log in order, so
  // each such rename also puts every earlier change of names on the volume on the disk.
  return Outcome();
}

void ReplaceFileAtomicallyInPieces(const std::string& path,
                                   const std::function<void(const PieceSink&)>& produce,
                                   bool /*executable: every file can be run here*/) {
  const std::wstring target = SystemPath(path);
  const DWORD previous = GetFileAttributesW(target.c_str());
  // A link is replaced by a file of its own, which keeps nothing of it.
  const bool keeps_attributes =
      previous != INVALID_FILE_ATTRIBUTES &&
      (previous & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  auto [file, temp] = CreateTempFileBeside(target, FILE_ATTRIBUTE_NORMAL);
  if (!file.IsOpen())
    throw EInOutError("cannot create a file beside " + path + ": " + SystemReason());
  const auto fail = [&](const char* what) {
    const std::string reason = SystemReason();
    file.Close();
    RemoveTempFile(temp);
    throw EInOutError(std::string(what) + " " + path + ": " + reason);
  };
  try {
    produce([&](std::span<const std::uint8_t> piece) {
      if (!WriteAll(file.get(), piece)) fail("cannot write");
    });
  } catch (...) {
    file.Close();
    RemoveTempFile(temp);
    throw;
  }
  if (!FlushFileBuffers(file.get())) fail("cannot flush");
  if (!file.Close()) fail("cannot close");
  if (keeps_attributes && !SetFileAttributesW(temp.c_str(), previous & kKeptAttributes)) {
    fail("cannot set the attributes of");
  }
  if (const Outcome moved = MoveOver(temp, target); !moved)
    throw EInOutError("cannot replace " + path + ": " + moved.Reason());
}

std::string MakeScratchFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return "";
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::wstring folder = WithSeparator(temp) + L"xamu-" + RandomLetters();
    if (CreateDirectoryW(folder.c_str(), nullptr)) return Narrow(folder);
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return "";
}

}  // namespace xamu::platform
