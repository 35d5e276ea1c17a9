#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "encoding/memory_stream.h"

// The 7z forms that the service never sends but 7-Zip itself makes (LZMA2, filters, several
// items, a header compressed with LZMA2). Linux reads them with its libraries (libarchive,
// liblzma); Windows has no such library, and refuses them with ESevenZipError.
namespace xamu {

// Decodes a header compressed with LZMA2 (its one property byte) into `size` bytes; false
// when it does not decode into exactly that many.
bool DecodeLzma2Header(std::span<const std::uint8_t> packed,
                       std::span<const std::uint8_t> properties, TipoArregloByte& header);

// What the extraction of item 0 hands on, piece by piece: the item's size first, when the
// archive records it.
struct SevenZipSink {
  std::function<void(std::uint64_t size)> expected_size = nullptr;
  std::function<void(std::span<const std::uint8_t> piece)> piece = nullptr;
};

// Item 0 of an archive whose headers have been checked, none of them beyond `limit`.
void ExtractOtherForm(std::span<const std::uint8_t> data, std::size_t limit,
                      const SevenZipSink& sink);

}  // namespace xamu
