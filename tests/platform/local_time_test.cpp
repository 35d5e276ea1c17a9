// Calendar arithmetic, the same on every system.
#include <gtest/gtest.h>

#include "platform/local_time.h"

namespace xamu::platform {
namespace {

struct FloatDateCase {
  double date;
  LocalDateTime local;
};

TEST(FloatDate, DaysSince1899December30WithTheTimeAsFraction) {
  const FloatDateCase cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0, 0}},    {1.0, {1899, 12, 31, 0, 0, 0, 0}},
      {2.0, {1900, 1, 1, 0, 0, 0, 0}},      {30000.0, {1982, 2, 18, 0, 0, 0, 0}},
      {36526.5, {2000, 1, 1, 12, 0, 0, 0}}, {45351.75, {2024, 2, 29, 18, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},  // the fraction's magnitude is the time
  };
  for (const FloatDateCase& c : cases) {
    EXPECT_EQ(FloatDateToLocal(c.date), c.local) << c.date;
    EXPECT_DOUBLE_EQ(LocalToFloatDate(c.local), c.date) << c.date;
  }
  // A time that rounds up to midnight belongs to the next day.
  EXPECT_EQ(FloatDateToLocal(0.9999999999), (LocalDateTime{1899, 12, 31, 0, 0, 0, 0}));
}

TEST(DosDateTime, PacksTheLocalDateAndTimeInTwoSecondSteps) {
  const double date = LocalToFloatDate({2024, 3, 15, 13, 45, 31, 0});
  const std::uint32_t dos = FloatDateToDosDateTime(date);
  EXPECT_EQ(dos, (44u << 25 | 3u << 21 | 15u << 16 | 13u << 11 | 45u << 5 | 15u));
  EXPECT_EQ(FloatDateToLocal(DosDateTimeToFloatDate(dos)),
            (LocalDateTime{2024, 3, 15, 13, 45, 30, 0}));
  EXPECT_EQ(FloatDateToDosDateTime(LocalToFloatDate({1979, 12, 31, 0, 0, 0, 0})), 0u);
}

}  // namespace
}  // namespace xamu::platform
