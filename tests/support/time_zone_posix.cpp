/*
 * Sets TZ for the object's life and calls tzset so the C library rereads it; the destructor puts
 * back the earlier TZ, or unsets it if there was none.
 */
#include <cstdlib>
#include <ctime>

#include "support/time_zone.h"

namespace xamu::testing {

ScopedTimeZone::ScopedTimeZone(const std::string& zone) : pinned_(true) {
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace xamu::testing
