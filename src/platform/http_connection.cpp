/*
 * Turns a failed reply into text for a trace, preferring what a receiver raised over the HTTP
 * stack's error.
 */
#include "platform/http_connection.h"

namespace xamu::platform {

std::string HttpReply::FailureText() const {
  if (!stopped_by) return detail.empty() ? error : detail;
  try {
    std::rethrow_exception(stopped_by);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace xamu::platform
