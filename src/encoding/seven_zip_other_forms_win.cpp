#include "encoding/errors.h"
#include "encoding/seven_zip_other_forms.h"

// Windows has no library of these forms; the service's own form is read by the launcher's
// decoder on every system.
namespace xamu {

bool DecodeLzma2Header(std::span<const std::uint8_t>, std::span<const std::uint8_t>,
                       TipoArregloByte&) {
  return false;
}

void ExtractOtherForm(std::span<const std::uint8_t>, std::size_t, const SevenZipSink&) {
  throw ESevenZipError(
      "7z: cannot extract the first item: only one LZMA item without filters is read here");
}

}  // namespace xamu
