/*
 * Validates a 7z archive before extraction and finds where item 0's data lies.
 * CheckSevenZipArchive checks the start header and both CRCs. A Cursor then walks the header,
 * bounding every count by the bytes left and by the archive's size, and every unpacked size by the
 * caller's limit. A header stored compressed is first decoded by DecodeHeader and then checked the
 * same way. SimpleLzmaItem returns item 0's packed bytes, properties, size and CRC only when the
 * archive is one LZMA folder holding one item.
 */
#include "encoding/seven_zip_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "encoding/crc32.h"
#include "encoding/errors.h"
#include "encoding/little_endian.h"
#include "encoding/lzma_decoder.h"
#include "encoding/memory_stream.h"
#include "encoding/seven_zip_format.h"
#include "encoding/seven_zip_other_forms.h"

namespace xamu {
namespace {

using namespace sevenzip;

// A dictionary or model of this size is allowed whatever the data says: it is what our own
// writer may use, and what the reading library then allocates is bounded by it.
constexpr std::uint64_t kAlwaysAllowedMemory = 64u << 20;
// Caps the unpacked size of a compressed header, on top of the caller's limit.
constexpr std::uint64_t kMaxHeaderSize = 64u << 20;
constexpr std::uint64_t kMaxStreamsPerFolder = 64;
// The reading library allocates by the counts of items, folders and streams, some hundred
// bytes each. A small archive may have this many whatever its size; a larger one one more
// per 32 bytes of the archive, so that what they cost stays within a few times its size.
constexpr std::uint64_t kAlwaysAllowedCount = 1024;
constexpr std::uint64_t kArchiveBytesPerCount = 32;

[[noreturn]] void Refuse(const std::string& what) {
  throw ESevenZipError("7z: " + what);
}

class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> bytes, std::uint64_t archive_size)
      : bytes_(bytes), max_count_(kAlwaysAllowedCount + archive_size / kArchiveBytesPerCount) {}
  std::size_t Remaining() const { return bytes_.size() - position_; }
  std::uint8_t Byte() {
    if (position_ == bytes_.size()) Refuse("the header ends early");
    return bytes_[position_++];
  }
  std::span<const std::uint8_t> Take(std::uint64_t count) {
    if (count > Remaining()) Refuse("the header ends early");
    const auto part = bytes_.subspan(position_, static_cast<std::size_t>(count));
    position_ += static_cast<std::size_t>(count);
    return part;
  }
  std::uint64_t Number() {
    // For example, bytes 0x81 0x23 have one leading 1-bit, so one byte follows. 0x23 becomes the
    // low byte and 0x81's remaining bits, 0x01, the next byte, giving 0x123. A first byte of 0xFF
    // takes eight bytes and returns after the loop.
    const std::uint8_t first = Byte();
    std::uint8_t mask = 0x80;
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
      if ((first & mask) == 0)
        return value | (static_cast<std::uint64_t>(first & (mask - 1)) << (8 * i));
      value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
      mask >>= 1;
    }
    return value;
  }
  // A count of things that each take at least one more byte of the header.
  std::uint64_t Count(const char* what) {
    const std::uint64_t n = Number();
    // Refusing here keeps the loops driven by n, and the vectors they fill, within the header's
    // length.
    if (n > Remaining()) Refuse(std::string("a count of ") + what + " the header cannot hold");
    return Justified(n, what);
  }
  // A count the archive's size justifies, whatever the header could hold.
  std::uint64_t Justified(std::uint64_t n, const char* what) const {
    if (n > max_count_) {
      Refuse(std::string("a count of ") + what + " the archive's size cannot justify");
    }
    return n;
  }
  void Expect(std::uint64_t id) {
    if (Number() != id) Refuse("an unexpected property in the header");
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::uint64_t max_count_;
};

std::uint32_t LittleEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(DecodeLittleEndian(b.subspan(at, 4)));
}

std::uint64_t LittleEndian64(std::span<const std::uint8_t> b, std::size_t at) {
  return DecodeLittleEndian(b.subspan(at, 8));
}

std::uint64_t DefinedCount(Cursor& c, std::uint64_t n) {
  // A nonzero first byte means all n are defined; otherwise a bit vector follows, highest bit
  // first. With n 10 and bytes 0xC0 0x40, items 0, 1 and 9 are defined, giving 3.
  if (c.Byte() != 0) return n;  // all defined
  const auto bits = c.Take((n + 7) / 8);
  std::uint64_t defined = 0;
  for (std::uint64_t i = 0; i < n; ++i) defined += (bits[i / 8] >> (7 - i % 8)) & 1;
  return defined;
}

void SkipDigests(Cursor& c, std::uint64_t n) {
  // Each defined digest is a 4-byte CRC.
  c.Take(DefinedCount(c, n) * 4);
}

struct Coder {
  std::vector<std::uint8_t> id;
  std::vector<std::uint8_t> properties;
};

struct Folder {
  std::vector<Coder> coders;
  std::uint64_t out_streams = 0;
  std::uint64_t packed_streams = 0;
  std::uint64_t largest_unpack = 0;
  bool crc_defined = false;
  std::uint32_t crc = 0;
};

struct StreamsInfo {
  std::uint64_t pack_position = 0;
  std::vector<std::uint64_t> pack_sizes;
  std::vector<Folder> folders;
  std::vector<std::uint64_t> substreams;  // items per folder
  std::optional<std::uint32_t> first_item_crc;
};

bool IsMethod(const Coder& coder, std::span<const std::uint8_t> id) {
  return std::equal(coder.id.begin(), coder.id.end(), id.begin(), id.end());
}

// Dictionary and model sizes may not exceed what the folder unpacks (or a fixed allowance).
void CheckMemory(const Folder& folder) {
  // A dictionary may be as large as the folder's biggest unpacked stream, or 64 MiB for any
  // folder.
  const std::uint64_t allowed = std::max(folder.largest_unpack, kAlwaysAllowedMemory);
  for (const Coder& coder : folder.coders) {
    std::uint64_t memory = 0;
    if (IsMethod(coder, kMethodLzma) || IsMethod(coder, kMethodPpmd)) {  // LZMA, PPMd
      if (coder.properties.size() < 5) Refuse("coder properties that are too short");
      // Bytes 1 to 4 of these coders' properties hold the dictionary or model size, little-endian.
      memory = LittleEndian32(coder.properties, 1);
    } else if (IsMethod(coder, kMethodLzma2)) {  // LZMA2
      if (coder.properties.size() < 1 || coder.properties[0] > 40)
        Refuse("an invalid LZMA2 dictionary");
      const unsigned p = coder.properties[0];
      // The LZMA2 byte p gives (2 or 3) << (p / 2 + 11): p 0 is 4096 bytes, p 1 is 6144, p 18 is 2
      // MiB, and 40 stands for 0xFFFFFFFF.
      memory = p == 40 ? 0xFFFFFFFFu : (2u | (p & 1u)) << (p / 2 + 11);
    }
    if (memory > allowed) {
      Refuse("a dictionary of " + std::to_string(memory) + " bytes for " +
             std::to_string(folder.largest_unpack) + " bytes of data");
    }
  }
}

Folder ReadFolder(Cursor& c) {
  Folder folder;
  const std::uint64_t coders = c.Count("coders");
  std::uint64_t in_streams = 0;
  for (std::uint64_t i = 0; i < coders; ++i) {
    // In the flags byte, the low four bits are the method id's length, 0x10 marks explicit stream
    // counts and 0x20 marks properties.
    const std::uint8_t flags = c.Byte();
    if (flags & 0x80) Refuse("alternative coder methods");
    Coder coder;
    const auto id = c.Take(flags & 0x0F);
    coder.id.assign(id.begin(), id.end());
    std::uint64_t in = 1;
    std::uint64_t out = 1;
    if (flags & 0x10) {
      in = c.Number();
      out = c.Number();
    }
    // Each count is capped before it is added, so the two sums cannot wrap however large a number
    // the header holds.
    if (in > kMaxStreamsPerFolder || out > kMaxStreamsPerFolder) Refuse("too many coder streams");
    in_streams += in;
    folder.out_streams += out;
    if (in_streams > kMaxStreamsPerFolder || folder.out_streams > kMaxStreamsPerFolder) {
      Refuse("too many coder streams");
    }
    if (flags & 0x20) {
      const auto properties = c.Take(c.Number());
      coder.properties.assign(properties.begin(), properties.end());
    }
    folder.coders.push_back(std::move(coder));
  }
  if (folder.out_streams == 0) Refuse("a folder without coders");
  // A folder's coders are bound in pairs, one fewer than its outputs. The inputs left over are the
  // packed streams, which are listed by index only when there are several.
  const std::uint64_t bind_pairs = folder.out_streams - 1;
  for (std::uint64_t i = 0; i < bind_pairs; ++i) {
    c.Number();
    c.Number();
  }
  if (in_streams < bind_pairs + 1) Refuse("a folder without packed streams");
  folder.packed_streams = in_streams - bind_pairs;
  if (folder.packed_streams > 1) {
    for (std::uint64_t i = 0; i < folder.packed_streams; ++i) c.Number();
  }
  return folder;
}

void ReadPackInfo(Cursor& c, StreamsInfo& info, std::uint64_t data_size) {
  info.pack_position = c.Number();
  const std::uint64_t streams = c.Count("packed streams");
  std::uint64_t total = 0;
  for (std::uint64_t id = c.Number(); id != kEnd; id = c.Number()) {
    if (id == kSize) {
      for (std::uint64_t i = 0; i < streams; ++i) {
        const std::uint64_t size = c.Number();
        // Written so that no sum can wrap: each size and the running total stay within the data
        // after the start header.
        if (size > data_size || total > data_size - size)
          Refuse("packed streams larger than the archive");
        total += size;
        info.pack_sizes.push_back(size);
      }
    } else if (id == kCRC) {
      SkipDigests(c, streams);
    } else {
      Refuse("an unknown property in the packed streams");
    }
  }
  // pack_position counts from the end of the start header, as SimpleLzmaItem reads it.
  if (info.pack_position > data_size || total > data_size - info.pack_position) {
    Refuse("packed streams outside the archive");
  }
}

void ReadUnPackInfo(Cursor& c, StreamsInfo& info, std::uint64_t limit) {
  c.Expect(kFolder);
  const std::uint64_t folders = c.Count("folders");
  if (c.Byte() != 0) Refuse("folders kept outside the header");
  for (std::uint64_t i = 0; i < folders; ++i) info.folders.push_back(ReadFolder(c));
  c.Expect(kCodersUnPackSize);
  for (Folder& folder : info.folders) {
    for (std::uint64_t i = 0; i < folder.out_streams; ++i) {
      const std::uint64_t size = c.Number();
      if (size > limit)
        Refuse("an unpacked size beyond the limit of " + std::to_string(limit) + " bytes");
      folder.largest_unpack = std::max(folder.largest_unpack, size);
    }
    // Runs once all of a folder's output sizes are known, since the allowance depends on the
    // largest.
    CheckMemory(folder);
  }
  for (std::uint64_t id = c.Number(); id != kEnd; id = c.Number()) {
    if (id != kCRC) Refuse("an unknown property in the folders");
    // Same layout as DefinedCount: a nonzero byte marks every folder's CRC defined, else a bit
    // vector follows, highest bit first. Then come four bytes for each defined folder.
    const std::uint8_t all = c.Byte();
    if (all != 0) {
      for (Folder& folder : info.folders) folder.crc_defined = true;
    } else {
      const auto bits = c.Take((info.folders.size() + 7) / 8);
      for (std::size_t i = 0; i < info.folders.size(); ++i) {
        info.folders[i].crc_defined = (bits[i / 8] >> (7 - i % 8)) & 1;
      }
    }
    for (Folder& folder : info.folders) {
      if (folder.crc_defined) folder.crc = LittleEndian32(c.Take(4), 0);
    }
  }
}

void ReadSubStreamsInfo(Cursor& c, StreamsInfo& info, std::uint64_t limit) {
  std::vector<std::uint64_t>& substreams = info.substreams;
  std::uint64_t id = c.Number();
  if (id == kNumUnPackStream) {
    std::uint64_t total = 0;
    // substreams already holds one entry of 1 per folder, set by ReadStreamsInfo; these stand when
    // the count property is absent.
    for (std::uint64_t& n : substreams) {
      n = c.Number();
      // Every stream but the last of a folder has its size written.
      if (n > c.Remaining() + 1) Refuse("a count of streams the header cannot hold");
      total += n;
      c.Justified(total, "streams");
    }
    id = c.Number();
  }
  if (id == kSize) {
    for (const std::uint64_t n : substreams) {
      for (std::uint64_t i = 1; i < n; ++i) {
        // These sizes are only checked against the limit and are not kept.
        if (c.Number() > limit) Refuse("an unpacked size beyond the limit");
      }
    }
    id = c.Number();
  }
  while (id != kEnd) {
    if (id != kCRC) Refuse("an unknown property in the substreams");
    std::uint64_t digests = 0;
    for (std::size_t i = 0; i < substreams.size(); ++i) {
      // A digest is written for every item except the lone item of a folder whose own CRC is
      // already defined.
      if (substreams[i] != 1 || !info.folders[i].crc_defined) digests += substreams[i];
    }
    // Each digest takes at least one bit of a defined-vector.
    if (digests > 8 * c.Remaining()) Refuse("a count of digests the header cannot hold");
    if (digests == 1 && substreams.size() == 1) {
      // The one item's digest, when the folder has none of its own.
      if (c.Byte() == 0 && (c.Take(1)[0] & 0x80) == 0) {
        id = c.Number();
        continue;
      }
      info.first_item_crc = LittleEndian32(c.Take(4), 0);
    } else {
      SkipDigests(c, digests);
    }
    id = c.Number();
  }
}

StreamsInfo ReadStreamsInfo(Cursor& c, std::uint64_t data_size, std::uint64_t limit) {
  StreamsInfo info;
  std::uint64_t id = c.Number();
  if (id == kPackInfo) {
    ReadPackInfo(c, info, data_size);
    id = c.Number();
  }
  if (id == kUnPackInfo) {
    ReadUnPackInfo(c, info, limit);
    id = c.Number();
  }
  // Without a substreams section, every folder holds one item.
  info.substreams.assign(info.folders.size(), 1);
  if (id == kSubStreamsInfo) {
    ReadSubStreamsInfo(c, info, limit);
    id = c.Number();
  }
  // Sections may be absent but must come in this order: pack, unpack, substreams, end.
  if (id != kEnd) Refuse("an unknown property in the streams");
  return info;
}

// Skips the properties that follow; true when one of them marks items without data.
bool SkipProperties(Cursor& c) {
  bool empty_streams = false;
  for (std::uint64_t type = c.Number(); type != kEnd; type = c.Number()) {
    empty_streams = empty_streams || type == kEmptyStream;
    // Every property carries its own size, so unknown ones are stepped over whole.
    c.Take(c.Number());
  }
  return empty_streams;
}

struct Header {
  StreamsInfo main;
  std::uint64_t items = 0;
  bool empty_streams = false;
};

Header CheckHeader(std::span<const std::uint8_t> header, std::uint64_t data_size,
                   std::uint64_t limit) {
  Header result;
  Cursor c(header, data_size);
  c.Expect(kHeader);
  std::uint64_t id = c.Number();
  if (id == kArchiveProperties) {
    SkipProperties(c);
    id = c.Number();
  }
  if (id == kAdditionalStreamsInfo) {
    // The additional streams are only checked; their description is dropped.
    ReadStreamsInfo(c, data_size, limit);
    id = c.Number();
  }
  if (id == kMainStreamsInfo) {
    result.main = ReadStreamsInfo(c, data_size, limit);
    id = c.Number();
  }
  if (id == kFilesInfo) {
    // An item takes at least one bit of the header (empty items only a bit in a vector).
    const std::uint64_t items = c.Number();
    // For example, with 3 bytes left, up to 32 items pass this test, before the size-based cap
    // applies.
    if (items > 8 * c.Remaining() + 8) Refuse("a count of items the header cannot hold");
    c.Justified(items, "items");
    result.items = items;
    result.empty_streams = SkipProperties(c);
    id = c.Number();
  }
  if (id != kEnd) Refuse("an unknown property in the header");
  return result;
}

// Item 0's place when the archive is one LZMA folder holding that one item.
std::optional<SevenZipLzmaItem> SimpleLzmaItem(std::span<const std::uint8_t> archive,
                                               const Header& header) {
  const StreamsInfo& info = header.main;
  // Anything but a nonempty item alone in one folder over one packed stream yields no item place.
  if (header.items == 0 || header.empty_streams || info.folders.size() != 1 ||
      info.pack_sizes.size() != 1 || info.substreams.size() != 1 || info.substreams[0] != 1) {
    return std::nullopt;
  }
  const Folder& folder = info.folders[0];
  if (folder.coders.size() != 1 || folder.packed_streams != 1 || folder.out_streams != 1 ||
      !IsMethod(folder.coders[0], kMethodLzma) || folder.coders[0].properties.size() != 5) {
    return std::nullopt;
  }
  SevenZipLzmaItem item;
  // The packed stream lies pack_position bytes after the start header, and ReadPackInfo has kept
  // it and its size inside the archive.
  item.packed = archive.subspan(kStartHeaderSize + static_cast<std::size_t>(info.pack_position),
                                static_cast<std::size_t>(info.pack_sizes[0]));
  std::copy_n(folder.coders[0].properties.begin(), 5, item.properties.begin());
  item.size = folder.largest_unpack;
  // The folder's CRC is preferred; otherwise the one digest from the substreams section is used,
  // if there is one.
  item.crc = folder.crc_defined ? std::optional<std::uint32_t>(folder.crc) : info.first_item_crc;
  return item;
}

// Decodes a header that 7-Zip stored compressed, with LZMA or LZMA2 as it does.
TipoArregloByte DecodeHeader(std::span<const std::uint8_t> archive, const StreamsInfo& info) {
  // Only a single coder over a single packed stream is decoded.
  if (info.folders.size() != 1 || info.pack_sizes.size() != 1 ||
      info.folders[0].coders.size() != 1 || info.folders[0].packed_streams != 1) {
    Refuse("a compressed header of an unsupported form");
  }
  const Folder& folder = info.folders[0];
  const Coder& coder = folder.coders[0];
  const auto packed =
      archive.subspan(kStartHeaderSize + static_cast<std::size_t>(info.pack_position),
                      static_cast<std::size_t>(info.pack_sizes[0]));
  TipoArregloByte header;
  if (IsMethod(coder, kMethodLzma)) {
    if (coder.properties.size() != 5) Refuse("invalid header coder properties");
    try {
      // A corrupt header stream is reported as a header failure rather than as an LZMA data
      // failure.
      DecodeLzma(packed, coder.properties, static_cast<std::size_t>(folder.largest_unpack), header);
    } catch (const ESevenZipError&) {
      Refuse("a compressed header that does not decode");
    }
  } else if (IsMethod(coder, kMethodLzma2)) {
    // The LZMA2 path decodes into a buffer already sized to the declared header size.
    header.resize(static_cast<std::size_t>(folder.largest_unpack));
    if (!DecodeLzma2Header(packed, coder.properties, header)) {
      Refuse("a compressed header that does not decode");
    }
  } else {
    Refuse("a header compressed with a method other than LZMA");
  }
  return header;
}

}  // namespace

std::optional<SevenZipLzmaItem> CheckSevenZipArchive(std::span<const std::uint8_t> archive,
                                                     std::size_t limit) {
  if (archive.size() < kStartHeaderSize ||
      !std::equal(std::begin(kSignature), std::end(kSignature), archive.begin())) {
    Refuse("not a 7z archive");
  }
  // Byte 6 is the major format version, and only 0 is read.
  if (archive[6] != 0) Refuse("an unsupported format version");
  // The CRC at byte 8 covers bytes 12 to 31: the next header's offset at 12, its size at 20 and
  // its CRC at 28.
  if (LittleEndian32(archive, 8) != Crc32(archive.subspan(12, 20)))
    Refuse("a damaged start header");
  const std::uint64_t offset = LittleEndian64(archive, 12);
  const std::uint64_t size = LittleEndian64(archive, 20);
  const std::uint64_t data_size = archive.size() - kStartHeaderSize;
  // Subtracting before comparing keeps offset + size from wrapping.
  if (offset > data_size || size > data_size - offset) Refuse("a header outside the archive");
  if (size == 0) return std::nullopt;  // an archive without items
  const auto header = archive.subspan(kStartHeaderSize + static_cast<std::size_t>(offset),
                                      static_cast<std::size_t>(size));
  if (LittleEndian32(archive, 28) != Crc32(header)) Refuse("a damaged header");
  if (header[0] != kEncodedHeader)
    return SimpleLzmaItem(archive, CheckHeader(header, data_size, limit));
  // An encoded header is a streams description of where the real header lies packed. Its first
  // byte, the kEncodedHeader id, is passed over.
  Cursor c(header, data_size);
  c.Byte();
  const StreamsInfo info =
      ReadStreamsInfo(c, data_size, std::min<std::uint64_t>(limit, kMaxHeaderSize));
  const TipoArregloByte decoded = DecodeHeader(archive, info);
  // The decoded header is checked by the same rules against the same archive.
  return SimpleLzmaItem(archive, CheckHeader(decoded, data_size, limit));
}

}  // namespace xamu
