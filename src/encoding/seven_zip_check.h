#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// What the 7z reading library would allocate is decided by numbers inside the archive:
// dictionary and model sizes, stream sizes, counts. This walks the archive's headers first
// and refuses, with ESevenZipError, any such number that the data cannot justify, so that
// hostile input cannot make the reader reserve gigabytes.
namespace xamu {

// Where item 0 lies in an archive of the form the service sends (and our writer makes): one
// folder of one LZMA coder over one packed stream, unpacking to that one item.
struct SevenZipLzmaItem {
  std::span<const std::uint8_t> packed;
  std::array<std::uint8_t, 5> properties{};
  std::uint64_t size = 0;
  std::optional<std::uint32_t> crc;
};

// `limit` bounds every unpacked size. An encoded (compressed) header is decoded here to be
// checked too; it must use LZMA or LZMA2, as 7-Zip's headers do. Answers item 0's place
// when the archive has that simple form.
std::optional<SevenZipLzmaItem> CheckSevenZipArchive(std::span<const std::uint8_t> archive,
                                                     std::size_t limit);

}  // namespace xamu
