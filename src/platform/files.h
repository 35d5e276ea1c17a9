#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

// The files and folders of this machine, with the Windows view of them that the launcher
// expects. Paths are UTF-8. On Linux every path is resolved case-insensitively first (see
// ResolveCaseInsensitive), and calls that change a name (attributes, replacement) act on the
// name itself and never follow a symbolic link; on Windows the system's own calls do all of
// this. A failure's reason is the system's text for its error (Outcome). The writers reach
// these through FileSystem (file_system.h); the checks and the tools call them directly.
namespace xamu::platform {

// Windows attributes: on Windows the system's own. On Linux, as they map onto its file
// systems: read-only is the absence of every write permission bit, hidden is a name
// beginning with ".", a symbolic link is a reparse point (as a Windows junction is); system
// and archive are never set.
struct FileAttributes {
  bool directory = false;
  bool read_only = false;
  bool hidden = false;
  bool system = false;
  bool archive = false;
  bool reparse_point = false;

  // Exactly the directory attribute and nothing else.
  bool IsPlainDirectory() const {
    return directory && !read_only && !hidden && !system && !archive && !reparse_point;
  }
};

// Empty when the path's attributes cannot be read. On Linux a symbolic link shows its
// target's; on Windows a link or junction shows its own, the reparse point among them.
std::optional<FileAttributes> GetFileAttributes(const std::string& path);
// Normal attributes: on Windows FILE_ATTRIBUTE_NORMAL alone; on Linux the owner may write,
// and a symbolic link, which has no write bits of its own to change, counts as normal and
// cannot be made read-only. The read-only attribute is added to those the file has.
Outcome SetNormalAttributes(const std::string& path);
Outcome SetReadOnlyAttribute(const std::string& path);

// Attributes readable and the directory attribute among them.
bool IsExistingFolder(const std::string& path);
// Exists and is not a folder.
bool FileExists(const std::string& path);

// One level; fails when the folder cannot be created (its parent missing included).
Outcome CreateFolder(const std::string& path);

struct FolderEntry {
  std::string name;
  FileAttributes attributes;
};

// Entries of `folder` whose names match `pattern` ("*" and "?" wildcards, letter case
// ignored; "*.*" matches every name), in the order the directory search returns them.
// "." and ".." are never listed; a folder that cannot be listed gives nothing.
std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view pattern);

bool MatchesPattern(std::string_view name, std::string_view pattern);

// Whether a file can be created in `folder`. Nothing is left behind whatever happens to the
// process: the file made to find out is deleted by the system when it is closed, a dying
// process's included (Windows' delete-on-close), or never has a name (Linux's O_TMPFILE).
// Where the file system has neither, a file with a temporary file's mark is made and deleted
// at once, and a start's sweep removes it should the process die in between.
bool CanCreateFileIn(const std::string& folder);

Outcome DeleteFile(const std::string& path);

// Copies a file with its last-write time, replacing `target` atomically when it exists, a
// read-only one too; a failure leaves `target` as it was and no temporary file behind. The
// copy's bytes and date are on the disk before its name is (see FlushFolder). On
// Windows the copy has the source's attributes; on Linux it keeps the target's permissions,
// and a new one is runnable when the source is.
Outcome CopyFile(const std::string& source, const std::string& target);

// Renames `source` over `target` in one step, a read-only target replaced too; a failure
// leaves both as they were. Both must lie on one volume. On Windows the rename is on the disk
// when the call returns; on Linux, once FlushFolder has flushed `target`'s folder.
Outcome MoveFile(const std::string& source, const std::string& target);

// Makes the names created, replaced or removed in `folder` so far survive a power cut: on
// Linux the folder is flushed (fsync); on Windows every rename of these functions is
// written through, and there is nothing more to do.
Outcome FlushFolder(const std::string& folder);

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);

// Writes `bytes` to a temporary file in the target's folder and renames it over the target
// once complete, so a failure leaves the previous file untouched; a read-only target is
// replaced too. The new file keeps the previous file's permissions (on Windows its
// read-only, hidden, system and archive attributes); a new one (also in place of a symbolic
// link, which is replaced, its target left alone) is readable by all, writable by its owner,
// and on Linux runnable when `executable` (on Windows every file may be run). Raises
// EInOutError on failure, its message ending with the system's reason. The bytes are on the
// disk before the new name is (see FlushFolder).
void ReplaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           bool executable = false);
// The same for a file made of several parts written one after another.
void ReplaceFileAtomically(const std::string& path,
                           std::initializer_list<std::span<const std::uint8_t>> parts,
                           bool executable = false);
// The same for a file whose bytes `produce` hands to the sink it is given, a piece at a
// time, so that they need not all be held at once; an exception from `produce` leaves the
// target as it was.
using PieceSink = std::function<void(std::span<const std::uint8_t>)>;
void ReplaceFileAtomicallyInPieces(const std::string& path,
                                   const std::function<void(const PieceSink&)>& produce,
                                   bool executable = false);

// What ReplaceFileAtomically puts between the target's name and the six random characters
// of its temporary file ".NAME.xamu-XXXXXX", so that a leftover one is known for ours.
inline constexpr const char* kTempFileMark = ".xamu-";

// Removes from `folder` the temporary files that an interrupted ReplaceFileAtomically or
// probe left (regular files named by the pattern, never a link), and the probe files that
// older launchers left (ChecK.TMP, DA and hex digits .TMP); returns how many.
std::size_t RemoveLeftoverTempFiles(const std::string& folder);

// A new empty folder of this process's own in the system's temporary folder; empty when
// it cannot be made.
std::string MakeScratchFolder();

}  // namespace xamu::platform
