#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

// The packet reader raises EDataPacketError (and the value stream's EReadError) for what
// does not load; the table builder raises nothing and shows nothing: its failures come back
// as a code, the table's own or kCodigoTablaNoGrabada.
namespace xamu {

// The builder's code for a table file that cannot be written, or is not fresh once written:
// the code of the notice the caller shows for it.
inline constexpr std::int16_t kCodigoTablaNoGrabada = 24;

// A packet that cannot be loaded.
class EDataPacketError : public Error {
 public:
  explicit EDataPacketError(const std::string& message) : Error("EDataPacketError", message) {}
};

}  // namespace xamu
