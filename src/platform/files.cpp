// The parts of files.h that are the same on every system, written over its system calls.
#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace xamu::platform {
namespace {

constexpr std::size_t kRandomLetters = 6;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f');
}

bool IsLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z');
}

// The probe files that launchers before unnamed probes made and, killed at the wrong moment,
// left: ChecK.TMP, and DA followed by up to four hex digits and .TMP.
bool IsOldProbeFile(std::string_view name) {
  if (EqualsIgnoringCase(name, "ChecK.TMP")) return true;
  if (name.size() < 7 || name.size() > 10 || !name.starts_with("DA") || !name.ends_with(".TMP")) {
    return false;
  }
  return std::all_of(name.begin() + 2, name.end() - 4, IsHexDigit);
}

// ".NAME" + kTempFileMark + six letters or digits, NAME not empty.
bool IsMarkedTempFile(std::string_view name) {
  const std::size_t mark = name.rfind(kTempFileMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
  const std::string_view letters = name.substr(mark + std::string_view(kTempFileMark).size());
  return letters.size() == kRandomLetters &&
         std::all_of(letters.begin(), letters.end(), IsLetterOrDigit);
}

}  // namespace

bool IsExistingFolder(const std::string& path) {
  const std::optional<FileAttributes> a = GetFileAttributes(path);
  return a && a->directory;
}

bool FileExists(const std::string& path) {
  const std::optional<FileAttributes> a = GetFileAttributes(path);
  return a && !a->directory;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative wildcard match with one backtracking point for the last "*".
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  const auto same = [](char a, char b) { return LowerAscii(a) == LowerAscii(b); };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void ReplaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           bool executable) {
  ReplaceFileAtomically(path, {bytes}, executable);
}

void ReplaceFileAtomically(const std::string& path,
                           std::initializer_list<std::span<const std::uint8_t>> parts,
                           bool executable) {
  ReplaceFileAtomicallyInPieces(
      path,
      [&](const PieceSink& write) {
        for (const std::span<const std::uint8_t> part : parts) write(part);
      },
      executable);
}

std::size_t RemoveLeftoverTempFiles(const std::string& folder) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != kPathSeparator) prefix += kPathSeparator;
  std::size_t removed = 0;
  // A link or a folder by the pattern is not ours: neither is followed nor removed.
  for (const FolderEntry& entry : ListFolder(folder, "*.*")) {
    if (entry.attributes.directory || entry.attributes.reparse_point) continue;
    if (!IsOldProbeFile(entry.name) && !IsMarkedTempFile(entry.name)) continue;
    if (DeleteFile(prefix + entry.name)) ++removed;
  }
  return removed;
}

}  // namespace xamu::platform
