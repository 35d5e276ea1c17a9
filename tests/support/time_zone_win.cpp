/*
 * Changes nothing: it reports Pinned only when "UTC" is asked for and the system zone already has
 * no offset and no daylight-saving change.
 */
#include <windows.h>

#include "support/time_zone.h"

namespace xamu::testing {

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  TIME_ZONE_INFORMATION info{};
  const DWORD kind = GetTimeZoneInformation(&info);
  pinned_ = zone == "UTC" && info.Bias == 0 &&
            (kind == TIME_ZONE_ID_UNKNOWN || info.DaylightDate.wMonth == 0);
}

ScopedTimeZone::~ScopedTimeZone() = default;

}  // namespace xamu::testing
