// Local time as Windows converts it: the system's time zone with each year's rules.
#include <gtest/gtest.h>

#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/wide_text_win.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

using testing::TempDir;

// The date set is the date read, and it is the one Windows itself shows in local time.
TEST(FileTimesOnWindows, LocalDatesAsWindowsConvertsThem) {
  // A space and a non-ASCII letter in the name make the path go through wide-character conversion.
  TempDir scratch;
  const std::string path = scratch.File("fecha ñ.cds");
  ReplaceFileAtomically(path, std::vector<std::uint8_t>{1});
  // The milliseconds 250 and 999 check that sub-second parts survive setting and reading back.
  for (const LocalDateTime& local :
       {LocalDateTime{2024, 1, 15, 10, 20, 30, 250}, LocalDateTime{2023, 7, 4, 23, 59, 59, 999},
        LocalDateTime{1999, 12, 31, 0, 0, 0, 0}}) {
    const double date = LocalToFloatDate(local);
    ASSERT_TRUE(SetLastWriteTime(path, date));
    EXPECT_EQ(LastWriteTime(path), date);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data));
    SYSTEMTIME utc{}, shown{};
    // The stored time is turned into UTC and then into local time with the system's current zone
    // (nullptr), which is what Windows shows. That result must equal the date that was set.
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &utc));
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &shown));
    EXPECT_EQ((LocalDateTime{shown.wYear, shown.wMonth, shown.wDay, shown.wHour, shown.wMinute,
                             shown.wSecond, shown.wMilliseconds}),
              local);
  }
  EXPECT_FALSE(LastWriteTime(scratch.File("missing")));
  EXPECT_FALSE(SetLastWriteTime(scratch.File("missing"), 45000.0));
}

TEST(LocalTimeOnWindows, TheClockIsTheSystemsLocalTime) {
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const LocalDateTime now = FloatDateToLocal(CurrentFloatDate());
  SYSTEMTIME after{};
  GetLocalTime(&after);
  // Counts minutes from day, hour and minute, so the reading only has to fall between the two
  // system readings taken around it.
  const auto minutes = [](int day, int hour, int minute) {
    return (day * 24 + hour) * 60 + minute;
  };
  const int seen = minutes(now.day, now.hour, now.minute);
  EXPECT_GE(seen, minutes(before.wDay, before.wHour, before.wMinute));
  EXPECT_LE(seen, minutes(after.wDay, after.wHour, after.wMinute));
  // A whole-second local time survives the trip through Unix seconds and back.
  EXPECT_EQ(UnixSecondsToLocal(LocalToUnixSeconds({2024, 1, 15, 10, 20, 30, 0})),
            (LocalDateTime{2024, 1, 15, 10, 20, 30, 0}));
}

}  // namespace
}  // namespace xamu::platform
