/*
 * Finds the certificate table of a PE image in its bytes, reading each little-endian field with
 * its bounds checked. ReadPeSignatureLayout follows the PE header offset to the optional header,
 * notes where the checksum and certificate entry lie, and requires the table to end the file.
 * SoleSignedData accepts only a table holding one PKCS#7 entry padded to 8 bytes. ReadSignedImage
 * chains the two over a file read from disk and fills `image`; it returns a verdict only when the
 * image cannot go on to verification.
 */
#include "platform/pe_signature_layout.h"

#include <utility>

#include "platform/files.h"

namespace xamu::platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint16_t kPkcs7SignedData = 0x0002;
constexpr std::uint16_t kCertificateRevision = 0x0200;
// A signature's certificate table holds a few kilobytes; a larger one is refused before any
// length of it reaches an int.
constexpr std::size_t kLargestTable = 4u << 20;

// Little-endian value of `size` bytes (at most 4) at `at`, or empty when they run past the end;
// the check is written so that no addition can overflow.
std::optional<std::uint32_t> Read(Bytes file, std::size_t at, std::size_t size) {
  if (at > file.size() || file.size() - at < size) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint32_t{file[at + i]} << (8 * i);
  return value;
}

}  // namespace

std::optional<PeSignatureLayout> ReadPeSignatureLayout(Bytes file, std::string& reason) {
  reason = "a malformed image header";
  const std::optional<std::uint32_t> pe = Read(file, 0x3C, 4);
  if (!pe || Read(file, *pe, 4) != 0x00004550u) return std::nullopt;  // "PE\0\0"
  // The optional header follows the 4-byte signature and the 20-byte file header, whose
  // optional-header size field lies 16 bytes in.
  const std::size_t optional_header = std::size_t{*pe} + 4 + 20;
  const std::optional<std::uint32_t> optional_size = Read(file, std::size_t{*pe} + 4 + 16, 2);
  const std::optional<std::uint32_t> magic = Read(file, optional_header, 2);
  if (!optional_size || !magic || (*magic != kPe32 && *magic != kPe32Plus)) return std::nullopt;
  const bool plus = *magic == kPe32Plus;
  const std::optional<std::uint32_t> directories =
      Read(file, optional_header + (plus ? 108 : 92), 4);
  PeSignatureLayout layout;
  // The checksum lies 64 bytes in for both kinds; it is recorded for the caller.
  layout.checksum = optional_header + 64;
  // The certificate table is data directory 4, with 8 bytes per entry (address, size), so at least
  // 5 directories are needed and the entry must lie inside the optional header.
  layout.certificate_entry = optional_header + (plus ? 144 : 128);
  if (!directories || *directories < 5 ||
      layout.certificate_entry + 8 > optional_header + *optional_size) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> table = Read(file, layout.certificate_entry, 4);
  const std::optional<std::uint32_t> size = Read(file, layout.certificate_entry + 4, 4);
  if (!table || !size) return std::nullopt;
  layout.table = *table;
  layout.table_size = *size;
  // The table is outside the digest: it must end the file, so that nothing unsigned can
  // follow the signed bytes or hide in a table made larger.
  if (layout.table_size != 0 &&
      (layout.table < layout.certificate_entry + 8 || layout.table > file.size() ||
       file.size() - layout.table != layout.table_size || layout.table_size > kLargestTable)) {
    // A table that is empty is let through here and reported as unsigned by the caller.
    reason = "a certificate table that does not end the file, or is too large";
    return std::nullopt;
  }
  return layout;
}

std::optional<Bytes> SoleSignedData(Bytes file, const PeSignatureLayout& layout) {
  const Bytes table = file.subspan(layout.table, layout.table_size);
  const std::optional<std::uint32_t> length = Read(table, 0, 4);
  const std::optional<std::uint32_t> revision = Read(table, 4, 2);
  const std::optional<std::uint32_t> type = Read(table, 6, 2);
  // One entry: a 4-byte length that counts its 8-byte header, revision 2.0, type PKCS#7, and the
  // length rounded up to 8 equal to the table; length 1,234 rounds to 1,240, so the table must be
  // 1,240 bytes.
  if (!length || *length < 8 || *length > table.size() || revision != kCertificateRevision ||
      type != kPkcs7SignedData || (std::size_t{*length} + 7) / 8 * 8 != table.size()) {
    return std::nullopt;
  }
  // The padding after the entry must be all zeros.
  for (std::size_t i = *length; i < table.size(); ++i) {
    if (table[i] != 0) return std::nullopt;
  }
  // The DER signature, without the 8-byte entry header.
  return table.subspan(8, *length - 8);
}

std::optional<AuthenticodeSignature> ReadSignedImage(const std::string& path, SignedImage& image) {
  using Verdict = AuthenticodeSignature::Verdict;
  const auto verdict = [](Verdict v, std::string reason) {
    return AuthenticodeSignature{
        .verdict = v, .signer = {}, .pin = {}, .reason = std::move(reason)};
  };
  std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
  if (!bytes) return verdict(Verdict::kUnreadable, "cannot be read");
  // Without the MZ mark the file is not an image at all, and the verdict carries no reason.
  if (bytes->size() < 2 || (*bytes)[0] != 'M' || (*bytes)[1] != 'Z') {
    return verdict(Verdict::kNoImage, "");
  }
  image.bytes = std::move(*bytes);
  std::string reason;
  const std::optional<PeSignatureLayout> layout = ReadPeSignatureLayout(image.bytes, reason);
  if (!layout) return verdict(Verdict::kInvalid, reason);
  if (layout->table_size == 0) return verdict(Verdict::kUnsigned, "no signature");
  const std::optional<Bytes> der = SoleSignedData(image.bytes, *layout);
  if (!der)
    return verdict(Verdict::kInvalid, "a certificate table that holds more than one signature");
  image.layout = *layout;
  // `der` views image.bytes, so it stays valid only while that buffer is kept.
  image.der = *der;
  return std::nullopt;
}

}  // namespace xamu::platform
