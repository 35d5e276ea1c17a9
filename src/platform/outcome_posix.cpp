/*
 * Builds failures from errno values, taking strerror's text as the reason.
 */
#include "platform/outcome.h"

#include <cerrno>
#include <cstring>

namespace xamu::platform {

Outcome Outcome::FromSystemError() {
  return FromSystemError(errno);
}

Outcome Outcome::FromSystemError(int error_number) {
  return Failure(std::strerror(error_number), error_number);
}

}  // namespace xamu::platform
