/*
 * Reads the 7z forms that the service's own decoder does not handle, using libarchive and liblzma.
 * DecodeLzma2Header decodes a raw LZMA2 stream straight into a buffer whose size has already been
 * set. ExtractOtherForm opens the archive from memory and reads its first entry. It checks the
 * recorded size against `limit`, then passes the data to the sink one contiguous block at a time.
 * ArchiveReader owns the libarchive handle and turns its errors into ESevenZipError.
 */
#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>

#include <cstdlib>
#include <string>

#include "encoding/compresion.h"
#include "encoding/errors.h"
#include "encoding/seven_zip_other_forms.h"

namespace xamu {
namespace {

// Copying is deleted, so the handle is freed exactly once, even when Fail throws partway through a
// read.
class ArchiveReader {
 public:
  ArchiveReader() : a_(archive_read_new()) {
    if (a_ == nullptr) throw ESevenZipError("7z: cannot allocate an archive reader");
  }
  ~ArchiveReader() { archive_read_free(a_); }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;
  archive* get() { return a_; }

  // Reads libarchive's error text before throwing. A null text becomes "unknown error".
  [[noreturn]] void Fail(const char* what) {
    const char* text = archive_error_string(a_);
    throw ESevenZipError(std::string("7z: ") + what + ": " + (text ? text : "unknown error"));
  }

 private:
  archive* a_;
};

}  // namespace

bool DecodeLzma2Header(std::span<const std::uint8_t> packed,
                       std::span<const std::uint8_t> properties, TipoArregloByte& header) {
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, properties.data(), properties.size()) !=
      LZMA_OK) {
    return false;
  }
  lzma_stream s = LZMA_STREAM_INIT;
  lzma_ret rc = lzma_raw_decoder(&s, filters);
  free(filters[0].options);
  if (rc != LZMA_OK) return false;
  s.next_in = packed.data();
  s.avail_in = packed.size();
  s.next_out = header.data();
  s.avail_out = header.size();
  while (s.avail_out != 0 && (rc == LZMA_OK)) rc = lzma_code(&s, LZMA_FINISH);
  const bool complete =
      s.avail_out == 0 && (rc == LZMA_OK || rc == LZMA_STREAM_END || rc == LZMA_BUF_ERROR);
  lzma_end(&s);
  return complete;
}

// Item 0 through libarchive, for an archive whose headers have been checked.
void ExtractOtherForm(std::span<const std::uint8_t> data, std::size_t limit,
                      const SevenZipSink& sink) {
  ArchiveReader reader;
  archive* a = reader.get();
  if (archive_read_support_format_7zip(a) != ARCHIVE_OK) reader.Fail("no 7z support");
  if (archive_read_open_memory(a, data.data(), data.size()) != ARCHIVE_OK) {
    reader.Fail("cannot open the archive");
  }
  archive_entry* entry = nullptr;
  const int rc = archive_read_next_header(a, &entry);
  if (rc == ARCHIVE_EOF) throw ESevenZipError("7z: the archive holds no item");
  // Warnings are tolerated; only ARCHIVE_FAILED or worse throws.
  if (rc < ARCHIVE_WARN) reader.Fail("cannot read the first item");
  if (archive_entry_size_is_set(entry)) {
    const auto size = static_cast<std::uint64_t>(archive_entry_size(entry));
    // The size is checked before expected_size, so the sink never reserves more than `limit`.
    if (size > limit) throw ESevenZipError("7z: " + DecompressionLimitText());
    if (sink.expected_size) sink.expected_size(size);
  }
  std::uint64_t produced = 0;
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(a, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) reader.Fail("cannot extract the first item");
    // A 7z item has no holes: every block follows the one before.
    if (offset < 0 || static_cast<std::uint64_t>(offset) != produced) {
      throw ESevenZipError("7z: cannot extract the first item: a block out of order");
    }
    // produced never exceeds limit, so the subtraction cannot wrap. With limit 100 and produced
    // 90, a 20-byte block exceeds the remaining 10 and throws.
    if (size > limit - produced) throw ESevenZipError("7z: " + DecompressionLimitText());
    produced += size;
    sink.piece({static_cast<const std::uint8_t*>(block), size});
  }
}

}  // namespace xamu
