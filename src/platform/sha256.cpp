/*
 * Formats the SHA-256 digest as 64 lower-case hexadecimal characters, high nibble first.
 */
#include "platform/sha256.h"

namespace xamu::platform {

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : Sha256(bytes)) {
    text += kHex[b >> 4];
    text += kHex[b & 0xF];
  }
  return text;
}

}  // namespace xamu::platform
