/*
 * Tests two write checks on real temporary folders. ArchivoRecienGrabado accepts a file whose last
 * write time lies within 30 whole minutes of the clock, before or after. PuedeGrabarEnCarpeta
 * probes a folder by writing to it and leaves nothing behind. Both take a file system, so the
 * faulty one can skew the clock or refuse the probe.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "installation/write_checks.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace xamu {
namespace {

// Float dates count days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / (24 * 60);
constexpr double kSecond = kMinute / 60;

TEST(ArchivoRecienGrabado, ThirtyWholeMinutesEitherWay) {
  testing::TempDir dir;
  const std::string path = dir.File("Paises.cds");
  std::ofstream(path) << "x";
  const struct {
    double offset;
    bool fresh;
  } cases[] = {
      {0, true},
      {-30 * kMinute, true},
      {-(30 * kMinute + 50 * kSecond), true},  // 30 minutes 50 seconds: still 30 whole minutes
      {-31 * kMinute - 5 * kSecond, false},
      {+30 * kMinute, true},
      {+31 * kMinute + 5 * kSecond, false},  // a clock ahead counts the same
  };
  for (const auto& c : cases) {
    // Each case moves the same file's write time relative to the current clock.
    ASSERT_TRUE(platform::SetLastWriteTime(path, platform::CurrentFloatDate() + c.offset));
    EXPECT_EQ(ArchivoRecienGrabado(path, platform::RealFileSystem()), c.fresh)
        << c.offset / kMinute << " minutes";
  }
  // A missing file is not fresh.
  EXPECT_FALSE(ArchivoRecienGrabado(dir.File("missing.cds"), platform::RealFileSystem()));
}

TEST(PuedeGrabarEnCarpeta, ProbesAndLeavesNothing) {
  testing::TempDir dir;
  EXPECT_TRUE(PuedeGrabarEnCarpeta(dir.Path().string(), platform::RealFileSystem()));
  EXPECT_TRUE(platform::ListFolder(dir.Path().string(), "*.*").empty());
  EXPECT_FALSE(PuedeGrabarEnCarpeta(dir.File("missing"), platform::RealFileSystem()));
}

TEST(PuedeGrabarEnCarpeta, AFolderTheProbeRefusesFails) {
  testing::TempDir dir;
  testing::FaultyFileSystem files;
  files.FailFrom(testing::FaultyFileSystem::Call::kProbeFile, 1, "Permission denied");
  EXPECT_FALSE(PuedeGrabarEnCarpeta(dir.Path().string(), files));
}

TEST(ArchivoRecienGrabado, ComparesWithTheClockItIsGiven) {
  testing::TempDir dir;
  const std::string path = dir.File("Paises.cds");
  std::ofstream(path) << "x";
  testing::FaultyFileSystem files;
  EXPECT_TRUE(ArchivoRecienGrabado(path, files));
  // Moves this clock back 31 minutes 5 seconds, which puts the file that far ahead of it.
  files.SkewClock(-31 * kMinute - 5 * kSecond);
  EXPECT_FALSE(ArchivoRecienGrabado(path, files)) << "a clock behind the file counts too";
}

}  // namespace
}  // namespace xamu
