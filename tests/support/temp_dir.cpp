#include "support/temp_dir.h"

#include <stdexcept>

#include "platform/files.h"

namespace xamu::testing {
namespace {

// Paths are UTF-8 on both systems; std::filesystem reads a char string in the ANSI code page
// on Windows, a char8_t one as UTF-8 everywhere.
std::filesystem::path FromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string ToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TempDir::TempDir() : path_(FromUtf8(platform::MakeScratchFolder())) {
  if (path_.empty()) throw std::runtime_error("cannot make a scratch folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A read-only file would stay on Windows: it is made writable first.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    if (!entry.is_symlink(ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Text() const {
  return ToUtf8(path_);
}

std::string TempDir::File(const std::string& name) const {
  return ToUtf8(path_ / FromUtf8(name));
}

}  // namespace xamu::testing
