/*
 * Computes the SHA-256 digest through the Windows BCrypt provider, feeding the input in bounded
 * pieces. It throws std::runtime_error if the provider or hash cannot be opened or any later step
 * fails.
 */
#include "platform/windows_api_win.h"
// after windows.h
#include <bcrypt.h>

#include <stdexcept>

#include "platform/sha256.h"

namespace xamu::platform {

std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 32> digest{};
  // BCryptHashData takes the length as a ULONG: the bytes go in pieces that fit it.
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
      BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0) {
    // The hash is never created on this path, so only the provider may need closing.
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
    throw std::runtime_error("the system cannot compute SHA-256");
  }
  NTSTATUS status = 0;
  // An empty input skips the loop and finishes the hash of no bytes.
  for (std::size_t at = 0; status == 0 && at < bytes.size();) {
    // Each piece is at most 2^30 bytes; for example, a 3 GiB input goes in exactly three.
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
    status = BCryptHashData(hash, const_cast<PUCHAR>(bytes.data() + at), piece, 0);
    at += piece;
  }
  if (status == 0)
    status = BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  // Both handles are freed before the status is checked, so a failure leaks neither.
  BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (status != 0) throw std::runtime_error("the system could not compute SHA-256");
  return digest;
}

}  // namespace xamu::platform
