#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "platform/wide_text_win.h"

namespace xamu::testing {

// A fresh folder in the system's temporary folder, removed with everything in it at the end
// of the test, read-only files included. Paths are UTF-8, as the platform takes them.
class ScratchFolder {
 public:
  ScratchFolder() : path_(platform::MakeScratchFolder()) {
    if (path_.empty()) throw std::runtime_error("no scratch folder");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    const std::filesystem::path root(platform::Wide(path_));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(root, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

}  // namespace xamu::testing
