// The run log's file as Linux keeps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/run_log.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

namespace fs = std::filesystem;

TEST(RunLogFile, IsReadableByItsOwnerOnlyAndNeverFollowsALink) {
  testing::TempDir dir;
  const fs::path path = dir.Path() / "state" / "launcher.log";
  OpenRunLog(path.string());
  LogLine("first");
  CloseRunLog();
  EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);

  const fs::path target = dir.Path() / "elsewhere";
  std::ofstream(target) << "";
  fs::create_directories(dir.Path() / "linked");
  fs::create_symlink(target, dir.Path() / "linked" / "launcher.log");
  OpenRunLog((dir.Path() / "linked" / "launcher.log").string());
  LogLine("nothing happens");
  CloseRunLog();
  EXPECT_EQ(fs::file_size(target), 0u) << "the link's target is untouched";
}

TEST(RunLogPath, FollowsTheStateFolderOfTheUser) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string saved_state = state ? state : "";
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_STATE_HOME", "/var/state", 1);
  EXPECT_EQ(RunLogPath(), "/var/state/xamu/launcher.log");
  setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the standard says
  setenv("HOME", "/home/ana", 1);
  EXPECT_EQ(RunLogPath(), "/home/ana/.local/state/xamu/launcher.log");
  setenv("HOME", saved_home.c_str(), 1);
  if (state) {
    setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}

}  // namespace
}  // namespace xamu::platform
