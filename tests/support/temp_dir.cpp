#include "support/temp_dir.h"

#include <stdexcept>

#include "platform/files.h"

namespace xamu::testing {

TempDir::TempDir() : path_(platform::MakeScratchFolder()) {
  if (path_.empty()) throw std::runtime_error("cannot make a scratch folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace xamu::testing
