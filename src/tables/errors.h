#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

// The packet reader raises EDataPacketError (and the value stream's EReadError) for what
// does not load; the table builder raises nothing and shows nothing: its failures come back
// as a code, the table's own or kCodigoNoPuedeGrabar (ui/codigos.h).
namespace xamu {

// A packet that cannot be loaded.
class EDataPacketError : public Error {
 public:
  explicit EDataPacketError(const std::string& message) : Error("EDataPacketError", message) {}
};

}  // namespace xamu
