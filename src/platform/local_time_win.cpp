// Local time in the time zone of the system's settings, with the daylight-saving rules of
// each year, as Windows converts file times for its own programs.
#include "platform/windows_api_win.h"

#include <cmath>

#include "platform/local_time.h"

namespace xamu::platform {
namespace {

// Float date of 1970-01-01 00:00, used by the fallbacks that read seconds as universal time.
constexpr double kUnixEpochFloatDate = 25569.0;  // 1970-01-01 00:00
constexpr double kSecondsPerDay = 86'400.0;

FILETIME AsFileTime(std::uint64_t ticks) {
  // Splits the tick count into FILETIME's low and high 32-bit halves.
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::uint64_t Ticks(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

SYSTEMTIME AsSystemTime(const LocalDateTime& local) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(local.year);
  time.wMonth = static_cast<WORD>(local.month);
  time.wDay = static_cast<WORD>(local.day);
  time.wHour = static_cast<WORD>(local.hour);
  time.wMinute = static_cast<WORD>(local.minute);
  time.wSecond = static_cast<WORD>(local.second);
  return time;
}

LocalDateTime AsLocal(const SYSTEMTIME& time) {
  // Milliseconds are left 0; callers that have them set them afterwards.
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, 0};
}

}  // namespace

// A null zone argument means the system's current time zone settings; if either step fails, the
// code falls back to plain arithmetic.
std::int64_t LocalToUnixSeconds(const LocalDateTime& local) {
  const SYSTEMTIME wall = AsSystemTime(local);
  SYSTEMTIME utc{};
  FILETIME file_time{};
  if (TzSpecificLocalTimeToSystemTime(nullptr, &wall, &utc) &&
      SystemTimeToFileTime(&utc, &file_time)) {
    return FileTimeToUnixSeconds(Ticks(file_time));
  }
  // Before 1601 the system converts nothing: taken as universal time.
  LocalDateTime whole_second = local;
  whole_second.millisecond = 0;
  // 1970-01-02 00:00 gives (25570 - 25569) × 86,400 = 86,400.
  return std::llround((LocalToFloatDate(whole_second) - kUnixEpochFloatDate) * kSecondsPerDay);
}

LocalDateTime UnixSecondsToLocal(std::int64_t seconds) {
  const FILETIME file_time = AsFileTime(UnixSecondsToFileTime(seconds));
  SYSTEMTIME utc{};
  SYSTEMTIME wall{};
  if (FileTimeToSystemTime(&file_time, &utc) &&
      SystemTimeToTzSpecificLocalTime(nullptr, &utc, &wall)) {
    return AsLocal(wall);
  }
  // Fallback when the system cannot convert: the seconds are read as universal time by calendar
  // arithmetic.
  LocalDateTime local =
      FloatDateToLocal(kUnixEpochFloatDate + static_cast<double>(seconds) / kSecondsPerDay);
  // Floating rounding can leave a stray millisecond, which is cleared to match the whole-second
  // system path.
  local.millisecond = 0;
  return local;
}

double CurrentFloatDate() {
  SYSTEMTIME now{};
  // GetLocalTime gives the wall clock with its milliseconds, which the Unix-second path would
  // drop.
  GetLocalTime(&now);
  LocalDateTime local = AsLocal(now);
  local.millisecond = now.wMilliseconds;
  return LocalToFloatDate(local);
}

}  // namespace xamu::platform
