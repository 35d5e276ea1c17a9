#pragma once

#include <filesystem>
#include <string>

namespace xamu::testing {

// A fresh folder on the real disk, removed with everything in it at the end of the test,
// read-only files included. Its texts are UTF-8, as the platform takes paths.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Text() const;
  // `name` in the folder; a name with folders in it takes either separator.
  std::string File(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace xamu::testing
