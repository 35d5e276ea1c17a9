#pragma once

#include <exception>

namespace xamu::platform {

// libcurl is C code: an exception must not unwind through it, which would leave its
// handle in the middle of a transfer. Each callback runs its body through Run, which keeps
// the first exception and answers libcurl with the value that stops the transfer; once
// curl_easy_perform has returned, the exchange hands it on, its kind and text intact.
// Used on the thread that performs the transfer.
class CurlCallbackFailure {
 public:
  template <typename Result, typename Body>
  Result Run(Result stop, Body&& body) noexcept {
    try {
      return body();
    } catch (...) {
      if (!error_) error_ = std::current_exception();
      return stop;
    }
  }

  explicit operator bool() const { return static_cast<bool>(error_); }
  const std::exception_ptr& Error() const { return error_; }

 private:
  std::exception_ptr error_;
};

}  // namespace xamu::platform
