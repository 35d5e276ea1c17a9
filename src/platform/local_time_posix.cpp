// Local time through the C library's time zone (TZ honoured).
#include <ctime>

#include "platform/local_time.h"

namespace xamu::platform {

std::int64_t LocalToUnixSeconds(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // With -1, mktime decides itself whether daylight saving applies at that wall time.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

LocalDateTime UnixSecondsToLocal(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // localtime_r fills the caller's struct rather than shared static storage; milliseconds stay 0.
  localtime_r(&t, &tm);
  LocalDateTime local;
  local.year = tm.tm_year + 1900;
  local.month = tm.tm_mon + 1;
  local.day = tm.tm_mday;
  local.hour = tm.tm_hour;
  local.minute = tm.tm_min;
  local.second = tm.tm_sec;
  return local;
}

double CurrentFloatDate() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Nanoseconds are truncated to whole milliseconds.
  return UnixSecondsToFloatDate(now.tv_sec, static_cast<int>(now.tv_nsec / 1'000'000));
}

}  // namespace xamu::platform
