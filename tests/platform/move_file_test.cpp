// Moving a file into place and flushing its folder, as a set of program files is moved.
#include <gtest/gtest.h>

#include "platform/file_times.h"
#include "platform/files.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

using testing::TempDir;

TEST(MoveFile, ReplacesAReadOnlyTargetAndAFailureLeavesBoth) {
  TempDir dir;
  testing::WriteFile(dir.File("staged"), {'n', 'e', 'w'});
  testing::WriteFile(dir.File("target"), {'o', 'l', 'd'});
  ASSERT_TRUE(SetReadOnlyAttribute(dir.File("target")));
  ASSERT_TRUE(SetLastWriteTime(dir.File("staged"), 40000.5));

  ASSERT_TRUE(MoveFile(dir.File("staged"), dir.File("target")));
  EXPECT_FALSE(FileExists(dir.File("staged")));
  EXPECT_EQ(testing::ReadFile(dir.File("target")), (TipoArregloByte{'n', 'e', 'w'}));
  EXPECT_NEAR(*LastWriteTime(dir.File("target")), 40000.5, 1.0 / 86400) << "its date moves too";
  EXPECT_TRUE(FlushFolder(dir.Text()));

  const Outcome failed = MoveFile(dir.File("missing"), dir.File("target"));
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.Reason().empty());
  EXPECT_EQ(testing::ReadFile(dir.File("target")), (TipoArregloByte{'n', 'e', 'w'}));
}

// A copy's bytes are flushed before its rename, also when the source (and so, on Windows,
// the copy) is read-only.
TEST(CopyFile, CopiesAReadOnlySourceWithItsDate) {
  TempDir dir;
  testing::WriteFile(dir.File("source"), {'a', 'b'});
  ASSERT_TRUE(SetLastWriteTime(dir.File("source"), 40000.25));
  ASSERT_TRUE(SetReadOnlyAttribute(dir.File("source")));
  ASSERT_TRUE(CopyFile(dir.File("source"), dir.File("copy")));
  EXPECT_EQ(testing::ReadFile(dir.File("copy")), (TipoArregloByte{'a', 'b'}));
  EXPECT_EQ(LastWriteTime(dir.File("copy")), LastWriteTime(dir.File("source")));
  EXPECT_EQ(ListFolder(dir.Text(), "*.*").size(), 2u) << "nothing left beside";
}

}  // namespace
}  // namespace xamu::platform
