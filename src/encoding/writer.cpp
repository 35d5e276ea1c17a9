/*
 * Buffers bytes in a fixed-size buffer and passes it to the sink each time it fills. It encodes
 * typed values as a tag from WriteValue followed by a little-endian payload. Integers take the
 * narrowest width that holds them, and strings are measured once and then written as UTF-16, UTF-8
 * or one byte a character. Every path shares buffer_ and used_, so each one flushes when used_
 * reaches kBufferSize; bytes below that stay buffered until a later flush.
 */
#include "encoding/writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "encoding/extended_float.h"
#include "encoding/little_endian.h"
#include "platform/text_encoding.h"

namespace xamu {

void TWriter::FlushBuffer() {
  sink_.Write(buffer_.data(), used_);
  used_ = 0;
}

void TWriter::WriteLittleEndian(std::uint64_t value, std::size_t width) {
  std::uint8_t bytes[8];
  // width is taken to be 1 to 8, the size of bytes, and only that many bytes are written.
  EncodeLittleEndian(value, std::span(bytes, width));
  Write(bytes, width);
}

void TWriter::Write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count != 0) {
    // Copies what fits: with 10 bytes free and count 25, it writes 10, flushes, then writes 15
    // into the emptied buffer.
    const std::size_t n = std::min(kBufferSize - used_, count);
    std::memcpy(buffer_.data() + used_, bytes, n);
    used_ += n;
    bytes += n;
    count -= n;
    if (used_ == kBufferSize) FlushBuffer();
  }
}

void TWriter::WriteInteger(std::int32_t value) {
  // 200 fails the first range and passes the second, so it goes out as vaInt16 with 2 bytes.
  if (value >= -128 && value <= 127) {
    WriteValue(TValueType::vaInt8);
    WriteLittleEndian(static_cast<std::uint32_t>(value), 1);
  } else if (value >= -32768 && value <= 32767) {
    WriteValue(TValueType::vaInt16);
    WriteLittleEndian(static_cast<std::uint32_t>(value), 2);
  } else {
    WriteValue(TValueType::vaInt32);
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
  }
}

void TWriter::WriteInteger(std::int64_t value) {
  // A value that fits in 32 bits takes the narrower tags, so an int64 of 5 is written as vaInt8
  // exactly like an int32 of 5.
  if (value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max()) {
    WriteInteger(static_cast<std::int32_t>(value));
    return;
  }
  WriteValue(TValueType::vaInt64);
  WriteLittleEndian(static_cast<std::uint64_t>(value), 8);
}

void TWriter::WriteString(std::u16string_view value) {
  // One pass for the UTF-8 length and whether the text is 7-bit, without encoding it.
  const std::size_t l16 = value.size();
  std::size_t l8 = 0;
  bool seven_bit = true;
  for (std::size_t i = 0; i < l16; ++i) {
    const char16_t c = value[i];
    if (c < 0x80) {
      l8 += 1;
      continue;
    }
    seven_bit = false;
    if (c < 0x800) {
      l8 += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < l16 && value[i + 1] >= 0xDC00 &&
               value[i + 1] <= 0xDFFF) {
      l8 += 4;
      ++i;
    } else {
      l8 += 3;  // a lone surrogate is written as U+FFFD
    }
  }
  // Two characters at U+4E00 measure 6 >= 4 and go as UTF-16. The empty string measures 0 >= 0, so
  // it also goes as vaWString with length 0. The length written is in UTF-16 units, not bytes.
  if (l8 >= 2 * l16) {
    // Text that needs two UTF-8 bytes a character or more travels as UTF-16.
    WriteValue(TValueType::vaWString);
    WriteLittleEndian(l16, 4);
    WriteUnits(value, 2);
  } else if (!seven_bit) {
    WriteValue(TValueType::vaUTF8String);
    WriteLittleEndian(l8, 4);
    const std::string utf8 = Utf16ToUtf8(value);
    Write(utf8.data(), utf8.size());
  } else {
    // 7-bit text of up to 255 characters gets a 1-byte length; 256 characters need vaLString and 4
    // bytes.
    if (l8 > 255) {
      WriteValue(TValueType::vaLString);
      WriteLittleEndian(l8, 4);
    } else {
      WriteValue(TValueType::vaString);
      WriteLittleEndian(l8, 1);
    }
    // Every unit here is below 0x80, so its low byte is the character.
    WriteUnits(value, 1);
  }
}

void TWriter::WriteUnits(std::u16string_view units, int width) {
  std::size_t i = 0;
  while (i < units.size()) {
    // room counts whole units, so a 2-byte unit never splits across a flush. With one byte free
    // and width 2, room is 0, and the buffer is flushed with that byte unused.
    const std::size_t room = (kBufferSize - used_) / static_cast<std::size_t>(width);
    if (room == 0) {
      FlushBuffer();
      continue;
    }
    const std::size_t n = std::min(room, units.size() - i);
    std::uint8_t* out = buffer_.data() + used_;
    for (std::size_t k = 0; k < n; ++k) {
      const char16_t c = units[i + k];
      out[k * width] = static_cast<std::uint8_t>(c);
      if (width == 2) out[k * width + 1] = static_cast<std::uint8_t>(c >> 8);
    }
    used_ += n * static_cast<std::size_t>(width);
    i += n;
    if (used_ == kBufferSize) FlushBuffer();
  }
}

void TWriter::WriteCurrency(Currency value) {
  WriteValue(TValueType::vaCurrency);
  WriteLittleEndian(static_cast<std::uint64_t>(value.units), 8);
}

void TWriter::WriteDouble(double value) {
  WriteValue(TValueType::vaDouble);
  std::uint64_t bits;
  // Copies the double's bit pattern as a 64-bit integer, so it is written byte for byte.
  std::memcpy(&bits, &value, sizeof bits);
  WriteLittleEndian(bits, 8);
}

void TWriter::WriteFloat(long double value) {
  WriteValue(TValueType::vaExtended);
  const ExtendedBytes bytes = ExtendedToBytes(value);
  Write(bytes.data(), bytes.size());
}

}  // namespace xamu
