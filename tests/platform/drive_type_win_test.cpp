// The kinds of drive as Windows tells them.
#include <gtest/gtest.h>

#include "platform/drive_type.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

TEST(DriveType, TheSystemsDriveIsFixed) {
  wchar_t windows[MAX_PATH + 1] = {};
  ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH + 1), 0u);
  EXPECT_EQ(GetDriveType(Narrow(windows)), DriveType::kFixed);
  EXPECT_EQ(GetDriveType(Narrow(windows) + "\\Ñandú\\not yet\\"), DriveType::kFixed)
      << "a path that does not exist yet is judged by its volume";
}

}  // namespace
}  // namespace xamu::platform
