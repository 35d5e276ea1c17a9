#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace xamu::platform {

// The SHA-256 digest of the bytes.
std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> bytes);

// The same in lower-case hexadecimal.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace xamu::platform
