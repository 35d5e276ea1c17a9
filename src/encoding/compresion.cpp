/*
 * Chooses and undoes the compressed form of byte arrays. ComprimirArreglo picks by size: nothing
 * for an empty stream, raw DEFLATE below kSevenZipThreshold, otherwise a 7z archive whose item
 * times come from kSevenZipItemDate. The two readers, DescomprimirArreglo and DescomprimirStream,
 * go by the 7z signature alone, and both variants are capped at kDecompressionLimit.
 */
#include "encoding/compresion.h"

#include <algorithm>

#include "encoding/errors.h"
#include "encoding/seven_zip.h"
#include "encoding/seven_zip_format.h"
#include "encoding/zlib_codec.h"
#include "platform/local_time.h"

namespace xamu {
namespace {

// Both times of the archived item: 18 February 1982 00:00:00 local time.
constexpr double kSevenZipItemDate = 30000.0;

// Extraction that runs out of memory raises ESevenZipError instead of std::bad_alloc, so callers
// handle one error type for any 7z that fails.
TipoArregloByte ExtractSevenZip(std::span<const std::uint8_t> archive) {
  try {
    return ExtractSevenZipItem0(archive, kDecompressionLimit);
  } catch (const std::bad_alloc&) {
    // Running out of memory is this extraction's failure, like any other.
    throw ESevenZipError("Out of memory");
  }
}

}  // namespace

std::string DecompressionLimitText() {
  // With the limit of 1 << 30 this reads "... the limit of 1073741824 bytes".
  return "Decompressed data exceeds the limit of " + std::to_string(kDecompressionLimit) + " bytes";
}

bool HasSevenZipSignature(std::span<const std::uint8_t> data) {
  const std::span recognised =
      std::span(sevenzip::kSignature).first<sevenzip::kRecognisedSignatureSize>();
  return data.size() >= recognised.size() &&
         std::equal(recognised.begin(), recognised.end(), data.begin());
}

TipoArregloByte ComprimirArreglo(MemoryStream stream) {
  if (stream.Size() == 0) return {};
  if (stream.Size() < kSevenZipThreshold) return DeflateRaw(stream.Bytes());
  return WriteSevenZipArchive(stream.Bytes(), platform::FloatDateToFileTime(kSevenZipItemDate));
}

bool DescomprimirArreglo(MemoryStream& stream, TipoArregloByte& arreglo) {
  stream.Clear();
  // Moving out and then clearing leaves the caller's array empty before anything below can fail,
  // since a moved-from vector is only guaranteed valid.
  TipoArregloByte compressed = std::move(arreglo);
  arreglo.clear();
  if (compressed.empty()) return true;
  if (HasSevenZipSignature(compressed)) {
    stream.Assign(ExtractSevenZip(compressed));
    return true;
  }
  stream.Assign(std::move(compressed));
  return DescomprimirZLib(stream);
}

void DescomprimirStream(MemoryStream& stream) {
  // The span points into the stream's own bytes. The new content is built in full before Assign
  // replaces them, so a throw leaves them untouched.
  const std::span<const std::uint8_t> data = stream.Bytes();
  stream.Assign(HasSevenZipSignature(data) ? ExtractSevenZip(data)
                                           : InflateRaw(data, kDecompressionLimit));
}

TipoArregloByte StreamAArreglo(MemoryStream& stream) {
  TipoArregloByte arreglo(stream.Size());
  stream.Read(arreglo.data(), arreglo.size());
  return arreglo;
}

void ArregloAStream(MemoryStream& stream, const TipoArregloByte& arreglo) {
  stream.Write(arreglo.data(), arreglo.size());
  stream.Seek(0);
}

}  // namespace xamu
