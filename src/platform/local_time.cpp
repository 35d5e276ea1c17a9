/*
 * Converts between float dates, calendar fields, DOS date-times and FILETIMEs by day counting in
 * the proleptic Gregorian calendar. Only the Unix-second conversions reach the time zone, through
 * LocalToUnixSeconds and UnixSecondsToLocal, which each platform defines. DaysFromCivil turns the
 * float-date epoch into a day offset from 1970-01-01 once, at start-up, so every float date
 * becomes a day count from 1970 that CivilFromDays splits into year, month and day. The FILETIME
 * and Unix-second paths work in whole seconds, so milliseconds are dropped on the way.
 */
#include "platform/local_time.h"

#include <cmath>

namespace xamu::platform {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01 UTC: the shift between the FILETIME and Unix epochs.
constexpr std::int64_t kFileTimeEpochToUnixEpochSeconds = 11'644'473'600;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March so that the leap day ends the year; January and February belong
  // to the year before.
  y -= m <= 2;
  // Floor division into 400-year eras of 146097 days, correct for negative years too.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day of the March-based year: 1 March gives (153*0+2)/5+0 = 0, and 1 January (index 10) gives
  // 1532/5 = 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracting 719468 makes 1970-01-01 day 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil: `z` counts days from 1970-01-01, and the fields are written through
// the references.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // The month index counts from March, so indices 10 and 11 are January and February of the
  // following year, which the year adds back.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// 1970-01-01 is float day 25569, so this is -25569.
const std::int64_t kFloatDateEpochDays = DaysFromCivil(1899, 12, 30);

}  // namespace

LocalDateTime FloatDateToLocal(double date) {
  // The day is the whole part toward zero and the time of day the fraction's magnitude,
  // which is how dates before the epoch are read elsewhere too.
  const double whole = std::trunc(date);
  std::int64_t days = static_cast<std::int64_t>(whole);
  // Rounding to whole milliseconds can reach a full day: 1.9999999999 gives 86,400,000 ms, which
  // rolls over to day 2 at 00:00:00.000. For -1.25, days is -1 and ms is 21,600,000, giving
  // 1899-12-29 06:00.
  std::int64_t ms = std::llround(std::fabs(date - whole) * kMillisecondsPerDay);
  if (ms >= kMillisecondsPerDay) {
    ms -= kMillisecondsPerDay;
    days += date < 0 ? -1 : 1;
  }
  LocalDateTime local;
  CivilFromDays(kFloatDateEpochDays + days, local.year, local.month, local.day);
  local.hour = static_cast<int>(ms / 3'600'000);
  local.minute = static_cast<int>(ms / 60'000 % 60);
  local.second = static_cast<int>(ms / 1000 % 60);
  local.millisecond = static_cast<int>(ms % 1000);
  return local;
}

double LocalToFloatDate(const LocalDateTime& local) {
  const double days =
      static_cast<double>(DaysFromCivil(local.year, local.month, local.day) - kFloatDateEpochDays);
  const double time =
      (((local.hour * 60.0 + local.minute) * 60.0 + local.second) * 1000.0 + local.millisecond) /
      static_cast<double>(kMillisecondsPerDay);
  // Days before the epoch have the time subtracted, mirroring FloatDateToLocal: 1899-12-29 06:00
  // gives -1 - 0.25 = -1.25.
  return days >= 0 ? days + time : days - time;
}

double UnixSecondsToFloatDate(std::int64_t seconds, int milliseconds) {
  LocalDateTime local = UnixSecondsToLocal(seconds);
  // Milliseconds are set after the time-zone step, which works in whole seconds.
  local.millisecond = milliseconds;
  return LocalToFloatDate(local);
}

std::int64_t FloatDateToUnixSeconds(double date) {
  return LocalToUnixSeconds(FloatDateToLocal(date));
}

std::uint32_t FloatDateToDosDateTime(double date) {
  const LocalDateTime l = FloatDateToLocal(date);
  // DOS holds the year as a 7-bit offset from 1980, so only 1980..2107 fit.
  if (l.year < 1980 || l.year > 2107) return 0;
  // For 2000-03-15 this gives (20<<9)|(3<<5)|15 = 10240+96+15 = 10351.
  const std::uint32_t dos_date =
      static_cast<std::uint32_t>(((l.year - 1980) << 9) | (l.month << 5) | l.day);
  const std::uint32_t dos_time =
      static_cast<std::uint32_t>((l.hour << 11) | (l.minute << 5) | (l.second / 2));
  return dos_date << 16 | dos_time;
}

double DosDateTimeToFloatDate(std::uint32_t dos) {
  LocalDateTime l;
  l.year = static_cast<int>((dos >> 25) & 0x7F) + 1980;
  l.month = static_cast<int>((dos >> 21) & 0x0F);
  l.day = static_cast<int>((dos >> 16) & 0x1F);
  l.hour = static_cast<int>((dos >> 11) & 0x1F);
  l.minute = static_cast<int>((dos >> 5) & 0x3F);
  // Doubling restores the seconds that were halved when packing; milliseconds stay 0.
  l.second = static_cast<int>(dos & 0x1F) * 2;
  return LocalToFloatDate(l);
}

// Shifts to the 1601 epoch, then scales to 100-ns ticks: Unix 0 gives 11,644,473,600 × 10,000,000
// = 116,444,736,000,000,000.
std::uint64_t UnixSecondsToFileTime(std::int64_t seconds) {
  return static_cast<std::uint64_t>(seconds + kFileTimeEpochToUnixEpochSeconds) *
         kFileTimeTicksPerSecond;
}

std::int64_t FileTimeToUnixSeconds(std::uint64_t filetime) {
  // Integer division drops the sub-second ticks before the epoch shift.
  return static_cast<std::int64_t>(filetime / kFileTimeTicksPerSecond) -
         kFileTimeEpochToUnixEpochSeconds;
}

std::uint64_t FloatDateToFileTime(double date) {
  return UnixSecondsToFileTime(FloatDateToUnixSeconds(date));
}

}  // namespace xamu::platform
