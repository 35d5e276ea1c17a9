#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/authenticode.h"

// Where a Windows program image keeps its Authenticode signature, read from an untrusted file
// by both systems' checks before any cryptography: no library reads this layout for us
// (osslsigncode is a program, not a library), so the few offsets are read by hand, each
// checked against the file's size first.
namespace xamu::platform {

// Where the parts that the image's digest leaves out lie.
struct PeSignatureLayout {
  std::size_t checksum = 0;           // offset of CheckSum, 4 bytes
  std::size_t certificate_entry = 0;  // offset of the certificate table's directory entry, 8
  std::size_t table = 0;              // the table's file offset
  std::size_t table_size = 0;         // 0: no signature
};

// The layout of an image (a file that begins with "MZ"); none, with the reason, when the
// headers are malformed or the certificate table does not end the file (nothing unsigned may
// follow the signed bytes or hide in a table made larger) or is larger than a signature is.
std::optional<PeSignatureLayout> ReadPeSignatureLayout(std::span<const std::uint8_t> file,
                                                       std::string& reason);

// The DER of the one PKCS #7 signed data that the certificate table holds; none when the
// table holds anything else: another entry, or bytes that are not padding.
std::optional<std::span<const std::uint8_t>> SoleSignedData(std::span<const std::uint8_t> file,
                                                            const PeSignatureLayout& layout);

// A file whose one signature is for the cryptography to judge: its bytes, their layout and the
// DER of the signature.
struct SignedImage {
  std::vector<std::uint8_t> bytes;
  PeSignatureLayout layout;
  std::span<const std::uint8_t> der;  // within `bytes`
};

// Reads the file at `path` into `image`; the verdict instead when the layout alone gives it
// (a file that cannot be read, no image, a malformed one, an unsigned one).
std::optional<AuthenticodeSignature> ReadSignedImage(const std::string& path, SignedImage& image);

}  // namespace xamu::platform
