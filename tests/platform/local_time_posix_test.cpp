// Local time through the C library's time zone, which TZ sets.
#include <gtest/gtest.h>

#include "platform/file_times.h"
#include "platform/local_time.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace xamu::platform {
namespace {

// Pairs a zone name with the Unix seconds at which float date 30000.0 falls in that zone.
struct ZoneCase {
  const char* zone;
  std::int64_t unix_seconds;  // of 1982-02-18 00:00 local
};

// Berlin's 382834800 is 3600 seconds before UTC's 382838400, so Berlin is one hour ahead. Sydney's
// 382798800 is 39600 seconds, or eleven hours, before it, which includes that zone's daylight
// saving hour.
TEST(LocalTime, FollowsTheTimeZoneWithItsDaylightSavingTime) {
  const ZoneCase cases[] = {
      {"UTC", 382838400},
      {"Europe/Berlin", 382834800},
      {"Australia/Sydney", 382798800},
  };
  for (const ZoneCase& c : cases) {
    testing::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(FloatDateToUnixSeconds(30000.0), c.unix_seconds) << c.zone;
    EXPECT_EQ(UnixSecondsToFloatDate(c.unix_seconds), 30000.0) << c.zone;
    EXPECT_EQ(FloatDateToFileTime(30000.0), UnixSecondsToFileTime(c.unix_seconds)) << c.zone;
  }
  // A FILETIME counts 100 ns ticks: (382838400 + 11644473600) seconds × 10^7 = 120273120000000000.
  EXPECT_EQ(UnixSecondsToFileTime(382838400), 120273120000000000ULL);
  EXPECT_EQ(FileTimeToUnixSeconds(120273120000000000ULL), 382838400);
}

TEST(FileTimes, LastWriteTimeIsSetAndReadInLocalTime) {
  testing::ScopedTimeZone zone("America/Mexico_City");
  testing::TempDir dir;
  const std::string path = dir.File("A.EXE");
  // SetLastWriteTime fails on a file that does not exist, so an empty file is created first.
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const double date = LocalToFloatDate({2023, 7, 4, 9, 30, 10, 0});
  ASSERT_TRUE(SetLastWriteTime(path, date));
  EXPECT_EQ(LastWriteTime(path), date);
  EXPECT_FALSE(LastWriteTime(dir.File("missing")).has_value());
  EXPECT_FALSE(SetLastWriteTime(dir.File("missing"), date));
}

}  // namespace
}  // namespace xamu::platform
