#pragma once

#include <cstdint>
#include <span>

#include "encoding/memory_stream.h"

// LZMA decoded straight into its output. liblzma keeps a dictionary of its own beside the
// output, as large as the item for the archives the service sends, so a table of 20 MB took
// 40; here the output already written is the dictionary, and nothing else of that size is
// allocated.
namespace xamu {

// Decodes the LZMA data `packed` (7z's coder: `properties` are its 5 property bytes) into
// `out`, `size` bytes. The memory is reserved at once but touched only as the data comes, so
// a size that the data does not bear out costs address space, not memory. Raises
// ESevenZipError for data that does not decode into exactly that many bytes: corrupt, or cut
// before the end.
void DecodeLzma(std::span<const std::uint8_t> packed, std::span<const std::uint8_t> properties,
                std::size_t size, TipoArregloByte& out);

}  // namespace xamu
