extern "C" {
#include <lzma/LzmaEnc.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "encoding/crc32.h"
#include "encoding/errors.h"
#include "encoding/little_endian.h"
#include "encoding/seven_zip.h"
#include "encoding/seven_zip_format.h"

namespace xamu {
namespace {

using namespace sevenzip;

// 7-Zip's own level.
constexpr int kLevel = 9;
// The library's dictionary at that level; only inputs beyond it compress differently from
// 7-Zip.
constexpr std::uint64_t kDictionaryCap = 64u << 20;
constexpr std::uint32_t kArchiveAttribute = 0x20;

std::string LzmaErrorText(SRes rc) {
  switch (rc) {
    case SZ_ERROR_MEM:
      return "LZMA: cannot allocate memory";
    case SZ_ERROR_PARAM:
      return "LZMA: unsupported options";
    case SZ_ERROR_WRITE:
      return "LZMA: cannot store the compressed data";
    default:
      return "LZMA: error " + std::to_string(rc);
  }
}

// 7-Zip's choice at level 9: the data size, at least 4 KiB, rounded up to a whole MiB
// from 2 MiB on and below that to 2^k or 3 * 2^k.
std::uint32_t DictionarySize(std::size_t data_size) {
  const std::uint64_t wanted =
      std::max<std::uint64_t>(std::min<std::uint64_t>(data_size, kDictionaryCap), 4096);
  constexpr std::uint64_t kMiB = 1u << 20;
  if (wanted >= 2 * kMiB) return static_cast<std::uint32_t>((wanted + kMiB - 1) / kMiB * kMiB);
  for (int k = 12;; ++k) {
    if ((1ull << k) >= wanted) return static_cast<std::uint32_t>(1ull << k);
    if ((3ull << (k - 1)) >= wanted) return static_cast<std::uint32_t>(3ull << (k - 1));
  }
}

void* Allocate(void*, size_t size) {
  return std::malloc(size);
}
void Release(void*, void* address) {
  std::free(address);
}
ISzAlloc kAllocator = {Allocate, Release};

// The library reads the data and writes the packed stream through these. The first member is
// the interface, so that the library's pointer to it is a pointer to the whole.
struct DataSource {
  ISeqInStream stream;
  std::span<const std::uint8_t> rest;

  static SRes Read(void* self, void* buffer, size_t* size) {
    auto& source = *static_cast<DataSource*>(self);
    *size = std::min(*size, source.rest.size());
    std::memcpy(buffer, source.rest.data(), *size);
    source.rest = source.rest.subspan(*size);
    return SZ_OK;
  }
};

struct PackedSink {
  ISeqOutStream stream;
  TipoArregloByte* out;
  bool failed = false;

  static size_t Write(void* self, const void* data, size_t size) {
    auto& sink = *static_cast<PackedSink*>(self);
    try {
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      sink.out->insert(sink.out->end(), bytes, bytes + size);
      return size;
    } catch (...) {  // an exception must not cross the library's C frames
      sink.failed = true;
      return 0;
    }
  }
};

struct EncoderHandle {
  CLzmaEncHandle handle = LzmaEnc_Create(&kAllocator);
  ~EncoderHandle() {
    if (handle != nullptr) LzmaEnc_Destroy(handle, &kAllocator, &kAllocator);
  }
};

// Raw LZMA1 without the .lzma header and without an end marker; the first byte is 00.
TipoArregloByte EncodeLzma(std::span<const std::uint8_t> data, std::uint32_t dictionary,
                           TipoArregloByte out) {
  EncoderHandle encoder;
  if (encoder.handle == nullptr) throw ESevenZipError(LzmaErrorText(SZ_ERROR_MEM));
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = kLevel;
  props.dictSize = dictionary;
  props.numThreads = 1;
  SRes rc = LzmaEnc_SetProps(encoder.handle, &props);
  if (rc != SZ_OK) throw ESevenZipError(LzmaErrorText(rc));
  // About what LZMA makes of the tables; the vector grows beyond it as needed.
  out.reserve(out.size() + data.size() / 4 + 4096);
  DataSource source{{&DataSource::Read}, data};
  PackedSink sink{{&PackedSink::Write}, &out};
  rc = LzmaEnc_Encode(encoder.handle, &sink.stream, &source.stream, nullptr, &kAllocator,
                      &kAllocator);
  if (sink.failed) throw ESevenZipError(LzmaErrorText(SZ_ERROR_MEM));
  if (rc != SZ_OK) throw ESevenZipError(LzmaErrorText(rc));
  return out;
}

class ByteWriter {
 public:
  void Byte(std::uint8_t b) { bytes_.push_back(b); }
  void Bytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void LittleEndian(std::uint64_t value, std::size_t width) {
    AppendLittleEndian(bytes_, value, width);
  }
  void Number(std::uint64_t value) { AppendSevenZipNumber(bytes_, value); }
  const TipoArregloByte& Result() const { return bytes_; }

 private:
  TipoArregloByte bytes_;
};

TipoArregloByte ArchiveHeader(std::uint64_t data_size, std::uint64_t packed_size,
                              std::uint32_t data_crc, std::uint32_t dictionary,
                              std::uint64_t filetime) {
  ByteWriter h;
  h.Byte(kHeader);
  h.Byte(kMainStreamsInfo);

  h.Byte(kPackInfo);
  h.Number(0);  // pack position: right after the signature header
  h.Number(1);  // pack streams
  h.Byte(kSize);
  h.Number(packed_size);
  h.Byte(kEnd);

  h.Byte(kUnPackInfo);
  h.Byte(kFolder);
  h.Number(1);                        // folders
  h.Byte(0);                          // not external
  h.Number(1);                        // coders in the folder
  h.Byte(0x20 | sizeof kMethodLzma);  // simple coder with properties
  h.Bytes(kMethodLzma);
  h.Number(5);
  h.Byte(0x5D);  // lc 3, lp 0, pb 2
  h.LittleEndian(dictionary, 4);
  h.Byte(kCodersUnPackSize);
  h.Number(data_size);
  h.Byte(kEnd);

  h.Byte(kSubStreamsInfo);
  h.Byte(kCRC);
  h.Byte(1);  // all defined
  h.LittleEndian(data_crc, 4);
  h.Byte(kEnd);
  h.Byte(kEnd);  // MainStreamsInfo

  h.Byte(kFilesInfo);
  h.Number(1);  // items
  for (const std::uint8_t time_property : {kCTime, kMTime}) {
    h.Byte(time_property);
    h.Number(10);
    h.Byte(1);  // all defined
    h.Byte(0);  // not external
    h.LittleEndian(filetime, 8);
  }
  h.Byte(kAttributes);
  h.Number(6);
  h.Byte(1);
  h.Byte(0);
  h.LittleEndian(kArchiveAttribute, 4);
  h.Byte(kEnd);  // FilesInfo
  h.Byte(kEnd);  // Header
  return h.Result();
}

}  // namespace

void AppendSevenZipNumber(TipoArregloByte& out, std::uint64_t value) {
  std::uint8_t first = 0;
  std::uint8_t mask = 0x80;
  int extra = 0;
  for (; extra < 8; ++extra) {
    if (value < (1ull << (7 * (extra + 1)))) {
      first |= static_cast<std::uint8_t>(value >> (8 * extra));
      break;
    }
    first |= mask;
    mask >>= 1;
  }
  out.push_back(first);
  for (int i = 0; i < extra; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

TipoArregloByte WriteSevenZipArchive(std::span<const std::uint8_t> data, std::uint64_t filetime) {
  const std::uint32_t dictionary = DictionarySize(data.size());
  TipoArregloByte archive = EncodeLzma(data, dictionary, TipoArregloByte(kStartHeaderSize));
  const std::uint64_t packed_size = archive.size() - kStartHeaderSize;
  const TipoArregloByte header =
      ArchiveHeader(data.size(), packed_size, Crc32(data), dictionary, filetime);
  archive.insert(archive.end(), header.begin(), header.end());

  ByteWriter start;
  start.LittleEndian(packed_size, 8);  // next header offset, counted from byte 32
  start.LittleEndian(header.size(), 8);
  start.LittleEndian(Crc32(header), 4);
  ByteWriter signature;
  signature.Bytes(kSignature);
  signature.Bytes(kVersion);
  signature.LittleEndian(Crc32(start.Result()), 4);
  signature.Bytes(start.Result());
  std::copy(signature.Result().begin(), signature.Result().end(), archive.begin());
  return archive;
}

}  // namespace xamu
