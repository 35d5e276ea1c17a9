/*
 * Turns the stored bytes of one packet row into typed cell values, and reads a packet's change log
 * back. DecodeRow reads the row's state byte and null bitmap through a bounded Cursor.
 * SkipColumnValue measures each stored value, and Interpret turns the measured bytes into an
 * integer, a Boolean, a double or a text, according to the column type's base and size; anything
 * else stays raw bytes. ReadChangeLog reads the CHANGE_LOG property as triples of 32-bit words.
 */
#include "tables/packet_values.h"

#include <cstring>

#include "encoding/little_endian.h"
#include "platform/text_encoding.h"
#include "tables/packet_cursor.h"

namespace xamu {
namespace {

using namespace packet;

constexpr std::uint32_t kBaseSigned = 1;
constexpr std::uint32_t kBaseUnsigned = 2;
constexpr std::uint32_t kBaseBoolean = 3;
constexpr std::uint32_t kBaseFloat = 4;
constexpr std::uint32_t kBaseAnsiText = 9;
constexpr std::uint32_t kBaseUnicodeText = 10;

std::string WithoutTrailingNuls(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// `stored` is the whole stored value, length prefix included.
CellValue Interpret(const PacketColumn& column, std::span<const std::uint8_t> stored) {
  // The base type comes from the bits under kBaseTypeMask moved down 16 places. For a varying
  // column, the size bits give the width of its length prefix, which the text branch skips.
  const std::uint32_t base = (column.type & kBaseTypeMask) >> 16;
  const std::uint32_t size = column.type & kSizeMask;
  const bool varying = (column.type & kVarying) != 0;
  const bool plain = !(column.type & (kArray | kPseudo | kEmbeddedTable));
  // A fixed value is interpreted only when the measured length equals the declared size; otherwise
  // it falls through to raw bytes.
  if (plain && !varying && stored.size() == size) {
    const std::uint64_t bits = DecodeLittleEndian(stored);
    if (base == kBaseSigned && (size == 1 || size == 2 || size == 4 || size == 8)) {
      const int shift = 64 - 8 * static_cast<int>(size);
      // The left shift followed by an arithmetic right shift extends the sign: with size 2 the
      // shift is 48, and FE FF becomes -2.
      return static_cast<std::int64_t>(bits << shift) >> shift;
    }
    if (base == kBaseUnsigned && size <= 8) return static_cast<std::int64_t>(bits);
    if (base == kBaseBoolean) return bits != 0;
    // Only 8-byte floats become a double; any other float size stays raw bytes.
    if (base == kBaseFloat && size == 8) {
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
  }
  if (plain && varying && stored.size() >= size &&
      (base == kBaseAnsiText || base == kBaseUnicodeText)) {
    // ANSI text goes from Windows-1252 through UTF-16 to UTF-8. Trailing NULs are dropped, so an
    // empty text stored as one NUL byte reads back as "".
    const auto text = stored.subspan(size);
    if (base == kBaseAnsiText) {
      return WithoutTrailingNuls(Utf16ToUtf8(
          Windows1252ToUtf16({reinterpret_cast<const char*>(text.data()), text.size()})));
    }
    return WithoutTrailingNuls(Utf16ToUtf8(Utf16LittleEndianToUtf16(text)));
  }
  // Arrays, embedded tables, pseudo columns and sizes not handled above come back as their stored
  // bytes, prefix included.
  return TipoArregloByte(stored.begin(), stored.end());
}

}  // namespace

DecodedRow DecodeRow(const std::vector<PacketColumn>& columns, std::span<const std::uint8_t> row) {
  Cursor c(row);
  DecodedRow decoded;
  decoded.state = c.U8("a row state");
  const auto bitmap = c.Take((columns.size() + 3) / 4, "a null bitmap");
  for (std::size_t k = 0; k < columns.size(); ++k) {
    // A nonzero mark means the row stores no bytes for that column, so the cursor does not move.
    if (BlankMark(bitmap, k) != 0) {
      decoded.values.emplace_back(NullValue{});
      continue;
    }
    const std::size_t start = c.Position();
    SkipColumnValue(c, columns[k], 0);
    decoded.values.push_back(Interpret(columns[k], c.Since(start)));
  }
  return decoded;
}

std::vector<ChangeLogEntry> ReadChangeLog(const DataPacket& packet) {
  std::vector<ChangeLogEntry> entries;
  const PacketProperty* log = FindProperty(packet.properties, "CHANGE_LOG");
  // A missing property, or one shorter than its leading count word, gives no entries.
  if (log == nullptr || log->value.size() < 4) return entries;
  Cursor c(log->value);
  const std::uint32_t words = c.U32("the change log");
  // The loop stops at whichever runs out first, the declared words or the bytes. A count of 6
  // followed by only 16 bytes gives one entry, and leftover words short of a triple are ignored.
  for (std::uint32_t i = 0; i + 3 <= words && c.Remaining() >= 12; i += 3) {
    entries.push_back({c.U32("the change log"), c.U32("the change log"), c.U32("the change log")});
  }
  return entries;
}

}  // namespace xamu
