#pragma once

#include "platform/errors.h"

// The launcher passes on the errors of the layers below (a malformed stored proxy password
// raises the encodings' EConvertError, EReadError or ESevenZipError; writing the settings
// raises EInOutError) to the edges that turn them into a notice or a message: the
// first-paint guard and the click on the offer. Placing a program file raises nothing: its
// outcome (a check that refused it, or an error's kind and text) is a value, and either is
// notice 24. Its one error of its own is the direct download's, which only ever sends the
// download through the service instead.
namespace xamu {

// A direct download that failed: no connection, a protocol error, an HTTP error status, an
// answer beyond the decompression limit, or a PortProxy that is not a number.
class EIdHTTPProtocolException : public Error {
 public:
  explicit EIdHTTPProtocolException(const std::string& message)
      : Error("EIdHTTPProtocolException", message) {}
};

}  // namespace xamu
