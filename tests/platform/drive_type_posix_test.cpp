// The kinds of drive that Linux's mounts map to.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drive_type.h"

namespace xamu::platform {
namespace {

TEST(DriveType, TmpfsIsARamDisk) {
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm on this machine";
  EXPECT_EQ(GetDriveType("/dev/shm/"), DriveType::kRamDisk);
}

}  // namespace
}  // namespace xamu::platform
