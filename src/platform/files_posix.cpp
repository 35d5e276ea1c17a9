/*
 * Linux side of the file functions: each public call resolves its path case-insensitively first,
 * then makes plain POSIX calls and turns errno into an Outcome. Every replacement goes through
 * Replace, which writes a temporary file beside the target, sets its date and permissions on the
 * open descriptor, flushes and closes it, then renames it over the target. CopyFile reads the
 * whole source into memory and hands it to Replace as a single piece. Descriptor closes each
 * descriptor opened here on every return path. A rename lasts through a power cut only after the
 * caller flushes the folder with FlushFolder.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "platform/directory_posix.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace xamu::platform {
namespace {

// Read-only means none of these bits is set: 0444 counts as read-only, while 0644 does not.
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// Closes a descriptor on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Gives up ownership so the destructor does not close the descriptor; Replace uses this so that
  // close's own result can be checked.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Sets only directory, read-only and hidden; ListFolder fills in reparse_point from lstat, and
// system and archive stay false.
FileAttributes AttributesOf(const struct stat& st, std::string_view name) {
  FileAttributes a;
  a.directory = S_ISDIR(st.st_mode);
  a.read_only = (st.st_mode & kAnyWriteBit) == 0;
  a.hidden = !name.empty() && name[0] == '.';
  return a;
}

// On the name itself: following a link would change a file elsewhere, wherever it lies.
Outcome ChangeMode(const std::string& path, bool writable) {
  const std::string resolved = ResolveCaseInsensitive(path);
  struct stat st {};
  if (lstat(resolved.c_str(), &st) != 0) return Outcome::FromSystemError();
  if (S_ISLNK(st.st_mode)) {
    return writable ? Outcome() : Outcome::Failure("a symbolic link cannot be made read-only");
  }
  // For example, 0444 made writable becomes 0644, and 0664 made read-only becomes 0444. The 07777
  // mask keeps only permission bits, because st_mode also carries the file type.
  const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~kAnyWriteBit);
  return OutcomeOf(chmod(resolved.c_str(), mode & 07777) == 0);
}

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. EINTR is
// retried, and a write of zero bytes counts as failure so the loop cannot spin forever.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// "a/b/c.txt" gives "a/b/", keeping the separator so a name can be appended directly.
std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind(kPathSeparator);
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace

std::optional<FileAttributes> GetFileAttributes(const std::string& path) {
  const std::string resolved = ResolveCaseInsensitive(path);
  struct stat st {};
  // stat follows a symbolic link, so a link reports its target's attributes.
  if (stat(resolved.c_str(), &st) != 0) return std::nullopt;
  std::string name = FileNamePart(resolved);
  // A path ending in a separator has an empty last part, so the name is taken with that separator
  // dropped: "dir/.cache/" gives ".cache", which is hidden.
  if (name.empty()) name = FileNamePart(resolved.substr(0, resolved.size() - 1));
  return AttributesOf(st, name);
}

Outcome SetNormalAttributes(const std::string& path) {
  return ChangeMode(path, true);
}
Outcome SetReadOnlyAttribute(const std::string& path) {
  return ChangeMode(path, false);
}

Outcome CreateFolder(const std::string& path) {
  return OutcomeOf(mkdir(ResolveCaseInsensitive(path).c_str(), 0777) == 0);
}

std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view pattern) {
  std::vector<FolderEntry> entries;
  std::string resolved = ResolveCaseInsensitive(folder);
  const DirectoryHandle dir = OpenDirectory(resolved);
  if (!dir) return entries;
  // The separator must be present before each entry's name is appended.
  if (resolved.back() != kPathSeparator) resolved += kPathSeparator;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !MatchesPattern(name, pattern)) continue;
    const std::string path = resolved + entry->d_name;
    struct stat st {};
    struct stat link {};
    // An entry that vanished since the directory was read is not listed.
    if (stat(path.c_str(), &st) != 0 || lstat(path.c_str(), &link) != 0) continue;
    FileAttributes attributes = AttributesOf(st, name);
    // lstat looks at the entry itself, so only a link is marked as a reparse point.
    attributes.reparse_point = S_ISLNK(link.st_mode);
    entries.push_back({entry->d_name, attributes});
  }
  return entries;
}

bool CanCreateFileIn(const std::string& folder) {
  const std::string resolved = ResolveCaseInsensitive(folder);
  // O_TMPFILE makes an unnamed file in the folder: success proves a file can be created, and
  // nothing remains once the descriptor closes.
  if (const Descriptor fd(open(resolved.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
      fd.get() >= 0) {
    return true;
  }
  // Only a file system without unnamed files gets a named one; any other refusal is the answer.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  std::string path = resolved;
  if (!path.empty() && path.back() != kPathSeparator) path += kPathSeparator;
  // The name carries kTempFileMark, so a probe left by a process that died before the unlink is
  // recognised as a leftover.
  path += std::string(".probe") + kTempFileMark + "XXXXXX";
  const Descriptor fd(mkostemp(path.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  unlink(path.c_str());
  return true;
}

Outcome DeleteFile(const std::string& path) {
  return OutcomeOf(unlink(ResolveCaseInsensitive(path).c_str()) == 0);
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  const Descriptor fd(open(ResolveCaseInsensitive(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  // Sized once from the file's length; a file that grows meanwhile is still read whole.
  struct stat st {};
  std::vector<std::uint8_t> bytes;
  // Only a regular file is presized; anything else starts empty and is read through tail. A
  // 10000-byte file fills the vector, then the next read into tail returns 0; had the file grown
  // by 100 bytes meanwhile, those 100 bytes would be appended.
  if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) bytes.resize(st.st_size);
  std::size_t filled = 0;
  std::uint8_t tail[4096];
  for (;;) {
    const bool full = filled == bytes.size();
    std::uint8_t* into = full ? tail : bytes.data() + filled;
    const ssize_t n = read(fd.get(), into, full ? sizeof tail : bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    if (full) bytes.insert(bytes.end(), tail, tail + n);
    filled += static_cast<std::size_t>(n);
  }
  // Trims the vector when the file shrank after its size was taken.
  bytes.resize(filled);
  return bytes;
}

namespace {

// ReplaceFileAtomicallyInPieces, the new file dated `date` when one is given: set before the
// flush, so that the date is on the disk with the bytes.
void Replace(const std::string& path, const std::function<void(const PieceSink&)>& produce,
             bool executable, const timespec* date) {
  const std::string target = ResolveCaseInsensitive(path);
  struct stat st {};
  // lstat does not follow a link, so a link gets the default mode, and rename replaces the link
  // itself while leaving its target alone.
  const bool keeps_mode = lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  const mode_t mode = keeps_mode ? (st.st_mode & 07777) : (executable ? 0755 : 0644);
  // The target's name is cut where the whole would pass the longest name the file system
  // takes, so that every name it takes can be replaced; the six random letters keep it unique.
  constexpr std::size_t kRoom = NAME_MAX - 1 - std::char_traits<char>::length(kTempFileMark) - 6;
  std::string temp =
      Folder(target) + "." + FileNamePart(target).substr(0, kRoom) + kTempFileMark + "XXXXXX";
  // errno's text is captured before unlink can change errno; then the temporary file is removed
  // and the error is thrown.
  const auto fail = [&](const char* what) {
    const std::string reason = std::strerror(errno);
    unlink(temp.c_str());
    throw EInOutError(std::string(what) + " " + target + ": " + reason);
  };
  Descriptor fd(mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0)
    throw EInOutError("cannot create a file beside " + target + ": " + std::strerror(errno));
  // Any exception from produce, or from the sink's own fail, leaves no temporary file behind and
  // propagates unchanged.
  try {
    produce([&](std::span<const std::uint8_t> piece) {
      if (!WriteAll(fd.get(), piece)) fail("cannot write");
    });
  } catch (...) {
    unlink(temp.c_str());
    throw;
  }
  if (date != nullptr) {
    // UTIME_OMIT leaves the access time as it is; the second entry sets the modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, *date};
    if (futimens(fd.get(), times) != 0) fail("cannot date");
  }
  // mkostemp creates the file with mode 0600, so the kept or default mode has to be applied here.
  if (fchmod(fd.get(), mode) != 0) fail("cannot set the permissions of");
  // The bytes reach the disk before the new name exists, so a crash cannot leave the target's name
  // on an incomplete file.
  if (fsync(fd.get()) != 0) fail("cannot flush");
  if (close(fd.Release()) != 0) fail("cannot close");
  // rename needs write permission on the folder, not on the target, which is why a read-only
  // target is replaced too.
  if (rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace");
}

}  // namespace

Outcome CopyFile(const std::string& source, const std::string& target) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(source);
  if (!bytes) return Outcome::FromSystemError();
  struct stat st {};
  // A source with S_IXUSR makes a new copy 0755, otherwise 0644; an existing target keeps its own
  // mode inside Replace.
  const bool known = stat(ResolveCaseInsensitive(source).c_str(), &st) == 0;
  const unsigned mode = known ? (st.st_mode & 07777) : 0644;
  // The copy keeps the source's last-write time, as a copy on Windows does.
  const timespec* date = known ? &st.st_mtim : nullptr;
  try {
    Replace(
        target, [&](const PieceSink& sink) { sink(*bytes); }, (mode & S_IXUSR) != 0, date);
  } catch (const EInOutError& e) {
    return Outcome::Failure(e.what());
  }
  return Outcome();
}

void ReplaceFileAtomicallyInPieces(const std::string& path,
                                   const std::function<void(const PieceSink&)>& produce,
                                   bool executable) {
  Replace(path, produce, executable, nullptr);
}

Outcome MoveFile(const std::string& source, const std::string& target) {
  // rename fails with EXDEV when the two paths lie on different volumes.
  return OutcomeOf(
      rename(ResolveCaseInsensitive(source).c_str(), ResolveCaseInsensitive(target).c_str()) == 0);
}

Outcome FlushFolder(const std::string& folder) {
  const Descriptor fd(
      open(ResolveCaseInsensitive(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return Outcome::FromSystemError();
  // fsync on the folder's descriptor commits its entries, which is what makes earlier renames
  // last.
  return OutcomeOf(fsync(fd.get()) == 0);
}

std::string MakeScratchFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "xamu-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700.
  if (error || mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

}  // namespace xamu::platform
