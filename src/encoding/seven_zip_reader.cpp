#include <string>

#include "encoding/compresion.h"
#include "encoding/crc32.h"
#include "encoding/errors.h"
#include "encoding/lzma_decoder.h"
#include "encoding/seven_zip.h"
#include "encoding/seven_zip_check.h"
#include "encoding/seven_zip_other_forms.h"

namespace xamu {

TipoArregloByte ExtractSevenZipItem0(std::span<const std::uint8_t> data, std::size_t limit) {
  if (const std::optional<SevenZipLzmaItem> item = CheckSevenZipArchive(data, limit)) {
    // The service's form: decoded into the item itself, with no dictionary beside it.
    TipoArregloByte out;
    DecodeLzma(item->packed, item->properties, static_cast<std::size_t>(item->size), out);
    if (item->crc && Crc32(out) != *item->crc) {
      throw ESevenZipError("7z: cannot extract the first item: CRC error");
    }
    return out;
  }
  TipoArregloByte out;
  ExtractOtherForm(
      data, limit,
      {// Allocated once at the item's size. Only reserved: a header that overstates the size
       // costs address space, not memory, as the pages are touched only when written.
       .expected_size = [&](std::uint64_t size) { out.reserve(static_cast<std::size_t>(size)); },
       .piece =
           [&](std::span<const std::uint8_t> piece) {
             out.insert(out.end(), piece.begin(), piece.end());
           }});
  return out;
}

}  // namespace xamu
