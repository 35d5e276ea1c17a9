#include "service/base64.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/process_memory.h"
#include "service/errors.h"

namespace xamu {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

constexpr std::array<std::int8_t, 256> DecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kDecode = DecodeTable();

// The same, each symbol's six bits already at their place in a group of four; anything else
// sets a bit that no group of symbols can.
constexpr std::uint32_t kNotASymbol = 1u << 31;
constexpr std::array<std::uint32_t, 256> ShiftedDecodeTable(int shift) {
  std::array<std::uint32_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = kDecode[i] < 0 ? kNotASymbol : static_cast<std::uint32_t>(kDecode[i]) << shift;
  }
  return table;
}
constexpr auto kDecode0 = ShiftedDecodeTable(18);
constexpr auto kDecode1 = ShiftedDecodeTable(12);
constexpr auto kDecode2 = ShiftedDecodeTable(6);
constexpr auto kDecode3 = ShiftedDecodeTable(0);

// One group of four symbols into three bytes; false, with nothing written, for anything else.
inline bool DecodeGroup(const char*& p, std::uint8_t*& o) {
  const std::uint32_t v =
      kDecode0[static_cast<unsigned char>(p[0])] | kDecode1[static_cast<unsigned char>(p[1])] |
      kDecode2[static_cast<unsigned char>(p[2])] | kDecode3[static_cast<unsigned char>(p[3])];
  if (v & kNotASymbol) return false;
  o[0] = static_cast<std::uint8_t>(v >> 16);
  o[1] = static_cast<std::uint8_t>(v >> 8);
  o[2] = static_cast<std::uint8_t>(v);
  o += 3;
  p += 4;
  return true;
}

// One group, or one line break between groups; false, with nothing taken, for anything else.
inline bool DecodeGroupOrBreak(const char*& p, const char* end, std::uint8_t*& o) {
  if (end - p >= 4 && DecodeGroup(p, o)) return true;
  if (p == end || (*p != '\r' && *p != '\n')) return false;
  ++p;
  return true;
}

// Whole groups, and the line breaks between them, up to anything else: the bulk of any text,
// at once.
const char* DecodeGroups(const char* p, const char* end, std::uint8_t*& o) {
  while (DecodeGroupOrBreak(p, end, o)) {
  }
  return p;
}

#if defined(__x86_64__)
// The same, by blocks of 32 symbols where they come: each symbol is checked and turned into
// its six bits by nibble lookups (W. Mula and D. Lemire, "Faster Base64 Encoding and Decoding
// Using AVX2 Instructions", 2018), some eight times as fast as groups. A block is taken only
// with 16 more symbols after it: its store writes 8 bytes past its own, which theirs cover.
__attribute__((target("avx2"))) const char* DecodeBlocksAndGroups(const char* p, const char* end,
                                                                  std::uint8_t*& o) {
  const __m256i lut_lo =
      _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B,
                       0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                       0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i lut_hi =
      _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m256i lut_roll =
      _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                       -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i mask_2f = _mm256_set1_epi8(0x2F);
  const __m256i pack_bytes =
      _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                       9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i pack_lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, -1, -1);
  for (;;) {
    if (end - p >= 48) {
      __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m256i hi_nibbles = _mm256_and_si256(_mm256_srli_epi32(in, 4), mask_2f);
      const __m256i lo_nibbles = _mm256_and_si256(in, mask_2f);
      const __m256i hi = _mm256_shuffle_epi8(lut_hi, hi_nibbles);
      const __m256i lo = _mm256_shuffle_epi8(lut_lo, lo_nibbles);
      if (_mm256_testz_si256(lo, hi)) {
        const __m256i eq_2f = _mm256_cmpeq_epi8(in, mask_2f);
        in = _mm256_add_epi8(in, _mm256_shuffle_epi8(lut_roll, _mm256_add_epi8(eq_2f, hi_nibbles)));
        // Four six-bit values to three bytes in each 32 bits, then the 24 bytes together.
        const __m256i pairs = _mm256_maddubs_epi16(in, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, pack_bytes), pack_lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), packed);
        o += 24;
        p += 32;
        continue;
      }
    }
    if (!DecodeGroupOrBreak(p, end, o)) return p;
  }
}

const bool kHasAvx2 = [] {
  __builtin_cpu_init();  // this may run before libgcc's own initialization
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

const char* DecodeBulk(const char* p, const char* end, std::uint8_t*& o) {
#if defined(__x86_64__)
  if (kHasAvx2) return DecodeBlocksAndGroups(p, end, o);
#endif
  return DecodeGroups(p, end, o);
}

}  // namespace

std::string EncodeBase64Lines(const TipoArregloByte& bytes) {
  std::string out;
  AppendBase64Lines(bytes, out);
  return out;
}

std::size_t Base64LinesSize(std::size_t count) {
  const std::size_t chars = (count + 2) / 3 * 4;
  return chars + chars / kLineLength * 2;
}

void AppendBase64Lines(const TipoArregloByte& bytes, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + Base64LinesSize(bytes.size()));
  char* o = out.data() + start;
  const std::uint8_t* in = bytes.data();
  const std::uint8_t* const end = in + bytes.size();
  const auto quad = [&](unsigned v) {
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
    o[3] = kAlphabet[v & 63];
    o += 4;
  };
  // Whole lines: 57 bytes give 76 characters.
  constexpr std::size_t kLineBytes = kLineLength / 4 * 3;
  while (static_cast<std::size_t>(end - in) >= kLineBytes) {
    for (const std::uint8_t* line_end = in + kLineBytes; in != line_end; in += 3)
      quad(in[0] << 16 | in[1] << 8 | in[2]);
    *o++ = '\r';
    *o++ = '\n';
  }
  // The last, shorter line; padded to 76 characters (55 or 56 bytes) it ends with a break.
  for (; end - in >= 3; in += 3) quad(in[0] << 16 | in[1] << 8 | in[2]);
  if (in != end) {
    const bool two = end - in == 2;
    quad(in[0] << 16 | (two ? in[1] << 8 : 0));
    o[-1] = '=';
    if (!two) o[-2] = '=';
  }
  if (o != out.data() + out.size()) {
    *o++ = '\r';
    *o++ = '\n';
  }
}

std::optional<TipoArregloByte> DecodeBase64IfValid(std::string_view text) {
  const std::size_t most = text.size() / 4 * 3 + 3;
  TipoArregloByte out;
  out.reserve(most);
  platform::PreferHugePages(out.data(), most);
  if (most >= platform::kOwnMappingFrom) platform::MapPagesNow(out.data(), most);
  out.resize(most);
  std::uint8_t* o = out.data();
  unsigned buffer = 0;
  int bits = 0;
  int padding = 0;
  std::size_t symbols = 0;  // only its remainder by four counts, so whole groups are left out
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    // Whole groups of four symbols, the bulk of the text, go at once.
    if (bits == 0 && padding == 0) {
      p = DecodeBulk(p, end, o);
      if (p == end) break;
    }
    const char ch = *p++;
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
    if (ch == '=') {
      ++padding;
      ++symbols;
      continue;
    }
    const int value = kDecode[static_cast<unsigned char>(ch)];
    if (value < 0 || padding != 0) return std::nullopt;
    buffer = buffer << 6 | static_cast<unsigned>(value);
    bits += 6;
    ++symbols;
    if (bits >= 8) {
      bits -= 8;
      *o++ = static_cast<std::uint8_t>(buffer >> bits);
    }
  }
  // Padding may be left out, but never half a byte.
  if (padding > 2 || symbols % 4 == 1 || (padding != 0 && symbols % 4 != 0)) return std::nullopt;
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::size_t DecodeWholeGroups(std::string_view text, TipoArregloByte& out) {
  const std::size_t before = out.size();
  out.resize(before + text.size() / 4 * 3 + 3);
  std::uint8_t* o = out.data() + before;
  const char* const end = DecodeBulk(text.data(), text.data() + text.size(), o);
  out.resize(static_cast<std::size_t>(o - out.data()));
  return static_cast<std::size_t>(end - text.data());
}

TipoArregloByte DecodeBase64(std::string_view text) {
  std::optional<TipoArregloByte> bytes = DecodeBase64IfValid(text);
  if (!bytes) throw ESOAPResponseError("Invalid base64 data");
  return std::move(*bytes);
}

}  // namespace xamu
