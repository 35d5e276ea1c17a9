/*
 * Converts text between UTF-8, UTF-16, Windows-1252 and UTF-16 stored as little- or big-endian
 * bytes, each in one pass over the input. No conversion fails. An unpaired surrogate or malformed
 * UTF-8 byte becomes U+FFFD, and a character outside Windows-1252 becomes "?". IsValidUtf8 builds
 * on this with a round trip. Two helpers encode a single code point to UTF-8 or UTF-16, and the
 * converters share them.
 */
#include "platform/text_encoding.h"

#include <array>

namespace xamu {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The caller passes at most 0x10FFFF; for example, U+20AC takes the three-byte branch and gives E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // Worked example: U+1F600 becomes 0xF600 here, then the pair D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // One byte per unit is the least room the output can need.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Worked example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t c;
    char32_t minimum;
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      out += static_cast<char16_t>(kReplacement);
      ++i;
      continue;
    }
    int taken = 0;
    // Stops at the first byte that is not a continuation, so a truncated sequence is caught below.
    while (taken < extra && i + 1 + taken < text.size() &&
           (static_cast<unsigned char>(text[i + 1 + taken]) & 0xC0) == 0x80) {
      c = c << 6 | (static_cast<unsigned char>(text[i + 1 + taken]) & 0x3F);
      ++taken;
    }
    // The checks reject overlong forms, values past 0x10FFFF and encoded surrogates. On any
    // failure only the lead byte is consumed, and the following bytes are read again as leads. For
    // example, E2 82 41 gives U+FFFD, U+FFFD, then 'A'.
    if (taken < extra || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += static_cast<char16_t>(kReplacement);
      i += 1;
    } else {
      AppendUtf16(out, c);
      i += 1 + extra;
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  // A valid text is the one that survives the trip through UTF-16 unchanged: every invalid
  // byte comes back as the three bytes of U+FFFD.
  return Utf16ToUtf8(Utf8ToUtf16(text)) == text;
}

std::u16string Windows1252ToUtf16(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Only bytes 0x80 to 0x9F go through the table; every other byte keeps its own number as the
    // code point.
    out[i] = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
  }
  return out;
}

std::string Utf16ToWindows1252(std::u16string_view text) {
  // Latin-1 text, by far the most common, maps unit for unit.
  std::string out(text.size(), '\0');
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    // The fast loop stops at the first unit that is not below 0x80 and not in 0xA0..0xFF; the
    // slower loop continues from there.
    if (c >= 0x100 || (c >= 0x80 && c < 0xA0)) break;
    out[i] = static_cast<char>(c);
  }
  // Every unit mapped directly, and the string was sized exactly for that.
  if (i == text.size()) return out;
  out.resize(i);
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = '?';
    // The search runs over all 32 entries; a unit found in none stays '?'.
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
      if (kHighControls[k] == c) mapped = static_cast<char>(0x80 + k);
    }
    // A surrogate pair is one character, and so one "?".
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    out += mapped;
  }
  return out;
}

std::u16string Utf16LittleEndianToUtf16(std::span<const std::uint8_t> bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Low byte first: the bytes 41 00 give U+0041.
    text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return text;
}

std::u16string Utf16BigEndianToUtf16(std::span<const std::uint8_t> bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // High byte first: the bytes 00 41 give U+0041.
    text[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
  return text;
}

void AppendUtf16LittleEndian(std::u16string_view text, std::string& out) {
  for (const char16_t c : text) {
    // Low byte first; for example, U+20AC writes AC and then 20.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
}

void AppendUtf16BigEndian(std::u16string_view text, std::string& out) {
  for (const char16_t c : text) {
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
}

}  // namespace xamu
