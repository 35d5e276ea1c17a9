#include <gtest/gtest.h>

#include <fstream>

#include "platform/errors.h"
#include "support/faulty_file_system.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace xamu::testing {
namespace {

using Call = FaultyFileSystem::Call;
namespace fs = std::filesystem;

TipoArregloByte Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(FaultyFileSystem, FailsFromTheNthCallOfAKindWithItsReason) {
  TempDir dir;
  FaultyFileSystem files;
  files.FailFrom(Call::kCreateFolder, 2, "No space left on device");
  EXPECT_TRUE(files.CreateFolder(dir.File("one")));
  const platform::Outcome second = files.CreateFolder(dir.File("two"));
  EXPECT_EQ(second.Reason(), "No space left on device");
  EXPECT_FALSE(files.CreateFolder(dir.File("three"))) << "and every later call";
  EXPECT_FALSE(files.IsExistingFolder(dir.File("two"))) << "a failed call changes nothing";
  EXPECT_EQ(files.Calls(Call::kCreateFolder), 3);

  files.FailFrom(Call::kReplaceFile, 1);
  EXPECT_THROW(files.ReplaceFileAtomically(dir.File("f"), {}, false), EInOutError);
  EXPECT_FALSE(files.FileExists(dir.File("f")));
}

TEST(FaultyFileSystem, KeepsDeletedFilesAndSkewsTheClock) {
  TempDir dir;
  std::ofstream(dir.File("kept")) << "x";
  FaultyFileSystem files;
  files.KeepDeletedFiles();
  EXPECT_TRUE(files.DeleteFile(dir.File("kept")));
  EXPECT_TRUE(files.FileExists(dir.File("kept")));

  const double before = files.CurrentFloatDate();
  files.SkewClock(2.0);
  EXPECT_NEAR(files.CurrentFloatDate() - before, 2.0, 0.001);
}

// A power cut keeps a file's flushed bytes under the names its folder's last flush saw.
TEST(FaultyFileSystem, APowerCutKeepsWhatWasFlushed) {
  TempDir dir;
  fs::create_directory(dir.Path() / "a");
  fs::create_directory(dir.Path() / "b");
  const std::string kept = dir.File("a/kept");
  const std::string moved = dir.File("a/moved");
  WriteFile(kept, {'o', 'l', 'd'});
  WriteFile(moved, {'m'});
  FaultyFileSystem files;
  files.ReplaceFileAtomically(kept, {Bytes("new")}, false);
  files.ReplaceFileAtomically(dir.File("a/fresh"), {Bytes("x")}, false);
  ASSERT_TRUE(files.FlushFolder(dir.File("a")));
  files.ReplaceFileAtomically(kept, {Bytes("newer")}, false);
  ASSERT_TRUE(files.DeleteFile(dir.File("a/fresh")));
  // A move whose source folder is flushed, and not its target's: the file is lost, which is
  // why the target's folder is flushed first.
  ASSERT_TRUE(files.MoveFile(moved, dir.File("b/moved")));
  ASSERT_TRUE(files.FlushFolder(dir.File("a")));
  files.ReplaceFileAtomically(kept, {Bytes("newest")}, false);
  EXPECT_EQ(files.Changes(), 8);

  files.CutPower();
  EXPECT_EQ(ReadFile(kept), Bytes("newer"));
  EXPECT_FALSE(fs::exists(dir.Path() / "a" / "fresh"));
  EXPECT_FALSE(fs::exists(dir.Path() / "a" / "moved"));
  EXPECT_FALSE(fs::exists(dir.Path() / "b" / "moved"));
  EXPECT_TRUE(files.PowerCut());
  EXPECT_FALSE(files.ReadFileBytes(kept)) << "every later call fails";
  EXPECT_THROW(files.ReplaceFileAtomically(kept, {Bytes("late")}, false), EInOutError);
  EXPECT_EQ(ReadFile(kept), Bytes("newer"));
}

TEST(FaultyFileSystem, CutsThePowerAfterTheNthChange) {
  TempDir dir;
  FaultyFileSystem files;
  files.CutPowerAfter(2);
  files.ReplaceFileAtomically(dir.File("one"), {Bytes("1")}, false);
  EXPECT_FALSE(files.PowerCut());
  ASSERT_TRUE(files.FlushFolder(dir.Text()));
  EXPECT_TRUE(files.PowerCut());
  EXPECT_EQ(ReadFile(dir.File("one")), Bytes("1")) << "flushed before the cut";
}

}  // namespace
}  // namespace xamu::testing
