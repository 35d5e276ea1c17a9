/*
 * Computes the SHA-256 digest with a single OpenSSL EVP_Digest call into a 32-byte array.
 */
#include <openssl/evp.h>

#include "platform/sha256.h"

namespace xamu::platform {

std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 32> digest{};
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr);
  return digest;
}

}  // namespace xamu::platform
