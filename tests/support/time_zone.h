#pragma once

#include <optional>
#include <string>

namespace xamu::testing {

// Pins the process's time zone (an IANA name) for the life of the object, where it can be
// pinned: on Linux any zone, through TZ. Windows takes its zone from the system's settings,
// which a test does not change: there only "UTC" is pinned, and only when the system's zone
// is UTC already (scripts/test-windows.sh runs Wine so).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  // Whether the process runs in that zone now; a test that depends on it skips otherwise.
  bool Pinned() const { return pinned_; }

 private:
  bool pinned_ = false;
  std::optional<std::string> previous_;
};

}  // namespace xamu::testing
