/*
 * Decodes a raw LZMA stream, as 7z stores it, straight into the output vector. RangeDecoder turns
 * the packed bytes into bits under adaptive probabilities. Model holds every probability, and
 * LengthDecoder and DecodeDistance read match lengths and distances from them. DecodeLzma runs the
 * loop of literals, matches and repeats, copying matches from the output already written. Every
 * distance and length is checked against the bytes written and the declared size before a copy.
 */
#include "encoding/lzma_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "encoding/errors.h"
#include "platform/process_memory.h"

namespace xamu {
namespace {

[[noreturn]] void Corrupt(const char* what) {
  throw ESevenZipError(std::string("7z: the LZMA data ") + what);
}

using Probability = std::uint16_t;
constexpr unsigned kProbabilityBits = 11;
constexpr Probability kProbabilityHalf = 1u << (kProbabilityBits - 1);
constexpr unsigned kMoveBits = 5;
constexpr std::uint32_t kTopValue = 1u << 24;

class RangeDecoder {
 public:
  explicit RangeDecoder(std::span<const std::uint8_t> in)
      : next_(in.data()), end_(next_ + in.size()) {
    // A range coder's stream starts with a zero byte, and the next four seed code_. A code of
    // 0xFFFFFFFF could never lie below the range, so that start is refused too.
    if (in.size() < 5 || in[0] != 0) Corrupt("does not start as a range coder's");
    for (int i = 1; i < 5; ++i) code_ = code_ << 8 | in[i];
    next_ += 5;
    if (code_ == range_) Corrupt("does not start as a range coder's");
  }

  unsigned Bit(Probability& p) {
    // p is the chance of a 0 in units of 1/2048. With range_ 0xFFFFFFFF and p 1024, bound is
    // 0x1FFFFF × 1024 = 0x7FFFFC00, half the range.
    const std::uint32_t bound = (range_ >> kProbabilityBits) * p;
    unsigned bit;
    if (code_ < bound) {
      // A 0 moves p a thirty-second of the way toward 2048, and a 1 moves it a thirty-second
      // toward 0, so p never reaches either end.
      p = static_cast<Probability>(p + (((1u << kProbabilityBits) - p) >> kMoveBits));
      range_ = bound;
      bit = 0;
    } else {
      p = static_cast<Probability>(p - (p >> kMoveBits));
      code_ -= bound;
      range_ -= bound;
      bit = 1;
    }
    Normalize();
    return bit;
  }

  // `count` bits of equal probability, the highest first.
  std::uint32_t Direct(unsigned count) {
    std::uint32_t value = 0;
    for (; count != 0; --count) {
      range_ >>= 1;
      const std::uint32_t one = code_ >= range_ ? 1 : 0;
      // 0u - one is all ones when the bit is 1 and zero otherwise, so the subtraction needs no
      // branch.
      code_ -= range_ & (0u - one);
      value = value << 1 | one;
      Normalize();
    }
    return value;
  }

  // A tree of 2^count probabilities read from the root: the value's bits, highest first.
  std::uint32_t Tree(Probability* probabilities, unsigned count) {
    std::uint32_t m = 1;
    // m walks down from the root at index 1 and ends in [2^count, 2^(count+1)). For example, bits
    // 1, 0, 1 with count 3 give m = 3, 6, 13 and the value 13 - 8 = 5.
    for (unsigned i = 0; i < count; ++i) m = m << 1 | Bit(probabilities[m]);
    return m - (1u << count);
  }

  // The same tree with the value's bits lowest first.
  std::uint32_t ReverseTree(Probability* probabilities, unsigned count) {
    std::uint32_t m = 1;
    std::uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
      const unsigned bit = Bit(probabilities[m]);
      m = m << 1 | bit;
      // The first bit read is the lowest: bits 1, 0, 1 give 1 + 0 + 4 = 5.
      value |= bit << i;
    }
    return value;
  }

 private:
  void Normalize() {
    if (range_ >= kTopValue) return;
    // The encoder wrote every byte the decoder reads: one more is data that was cut.
    if (next_ == end_) Corrupt("ends before its item does");
    range_ <<= 8;
    code_ = code_ << 8 | *next_++;
  }

  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::uint32_t range_ = 0xFFFFFFFFu;
  std::uint32_t code_ = 0;
};

constexpr unsigned kStates = 12;
constexpr unsigned kMaxPositionBits = 4;
constexpr unsigned kMatchMinLength = 2;
constexpr unsigned kEndPositionModel = 14;
constexpr unsigned kFullDistances = 1u << (kEndPositionModel >> 1);
constexpr unsigned kAlignBits = 4;
constexpr unsigned kLengthStates = 4;
constexpr unsigned kSlotBits = 6;
constexpr std::size_t kMaxMatchLength = 273;
constexpr std::size_t kFillStep = std::size_t{1} << 20;

struct LengthDecoder {
  Probability choice = kProbabilityHalf;
  Probability choice2 = kProbabilityHalf;
  std::array<Probability, (1u << kMaxPositionBits) << 3> low;
  std::array<Probability, (1u << kMaxPositionBits) << 3> middle;
  std::array<Probability, 1u << 8> high;

  LengthDecoder() {
    low.fill(kProbabilityHalf);
    middle.fill(kProbabilityHalf);
    high.fill(kProbabilityHalf);
  }

  // The length less the shortest match, 0 to 271.
  unsigned Decode(RangeDecoder& rc, unsigned position_state) {
    // Lengths 0–7 come from a 3-bit tree per position state, 8–15 from a second one, and 16–271
    // from one shared 8-bit tree. Each position state owns 8 probabilities, of which the tree uses
    // indices 1 to 7.
    if (rc.Bit(choice) == 0) return rc.Tree(&low[position_state << 3], 3);
    if (rc.Bit(choice2) == 0) return 8 + rc.Tree(&middle[position_state << 3], 3);
    return 16 + rc.Tree(high.data(), 8);
  }
};

// The probabilities of one LZMA stream, all starting at one half.
struct Model {
  explicit Model(unsigned literal_bits)
      : literals(std::size_t{0x300} << literal_bits, kProbabilityHalf) {
    is_match.fill(kProbabilityHalf);
    is_rep.fill(kProbabilityHalf);
    is_rep_g0.fill(kProbabilityHalf);
    is_rep_g1.fill(kProbabilityHalf);
    is_rep_g2.fill(kProbabilityHalf);
    is_rep0_long.fill(kProbabilityHalf);
    slots.fill(kProbabilityHalf);
    distances.fill(kProbabilityHalf);
    align.fill(kProbabilityHalf);
  }

  std::vector<Probability> literals;
  std::array<Probability, kStates << kMaxPositionBits> is_match;
  std::array<Probability, kStates> is_rep;
  std::array<Probability, kStates> is_rep_g0;
  std::array<Probability, kStates> is_rep_g1;
  std::array<Probability, kStates> is_rep_g2;
  std::array<Probability, kStates << kMaxPositionBits> is_rep0_long;
  std::array<Probability, kLengthStates << kSlotBits> slots;
  std::array<Probability, 1 + kFullDistances - kEndPositionModel> distances;
  std::array<Probability, 1u << kAlignBits> align;
  LengthDecoder lengths;
  LengthDecoder rep_lengths;
};

// The distance less one of a match `length` (less the shortest) long; 0xFFFFFFFF marks the
// stream's end.
std::uint32_t DecodeDistance(RangeDecoder& rc, Model& m, unsigned length) {
  // Lengths from 5 on (3 or more here, before kMatchMinLength is added) share the last slot tree.
  const unsigned length_state = std::min(length, kLengthStates - 1);
  const unsigned slot = rc.Tree(&m.slots[length_state << kSlotBits], kSlotBits);
  if (slot < 4) return slot;
  // Slots from 4 on give a base and `direct` low bits. Slot 9 has direct 3 and base 3 << 3 = 24,
  // covering 24 to 31. Slot 14 has base 2 << 6 = 128.
  const unsigned direct = (slot >> 1) - 1;
  std::uint32_t distance = (2 | (slot & 1)) << direct;
  if (slot < kEndPositionModel) {
    // The reverse tree of this slot starts where its distances do (the tree's index 1).
    return distance + rc.ReverseTree(&m.distances[distance - slot], direct);
  }
  // From slot 14 on, the middle bits are unmodelled and only the lowest four come from the align
  // tree. Slot 63 with every bit set gives 0xC0000000 + 0x3FFFFFFF = 0xFFFFFFFF, the end marker.
  distance += rc.Direct(direct - kAlignBits) << kAlignBits;
  return distance + rc.ReverseTree(m.align.data(), kAlignBits);
}

}  // namespace

void DecodeLzma(std::span<const std::uint8_t> packed, std::span<const std::uint8_t> properties,
                std::size_t size, TipoArregloByte& out) {
  // The first property byte packs (pb × 5 + lp) × 9 + lc, so it must be below 225. Bytes 1 to 4
  // hold the dictionary size, little-endian.
  if (properties.size() < 5 || properties[0] >= 9 * 5 * 5) Corrupt("has invalid properties");
  const unsigned lc = properties[0] % 9;
  const unsigned lp = properties[0] / 9 % 5;
  const unsigned pb = properties[0] / 45;
  std::uint32_t dictionary = 0;
  for (int i = 4; i >= 1; --i) dictionary = dictionary << 8 | properties[i];
  dictionary = std::max<std::uint32_t>(dictionary, 1u << 12);
  out.clear();
  out.reserve(size);
  platform::PreferHugePages(out.data(), size);
  // An empty item needs no packed data: the range coder is never started.
  if (size == 0) return;

  RangeDecoder rc(packed);
  Model m(lc + lp);
  // Reserved above, so the buffer never moves as it is filled.
  std::uint8_t* const o = out.data();
  std::size_t filled = 0;
  const std::size_t pb_mask = (std::size_t{1} << pb) - 1;
  const std::size_t lp_mask = (std::size_t{1} << lp) - 1;
  std::size_t pos = 0;
  unsigned state = 0;
  std::uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;

  while (pos < size) {
    // The longest match fits in what is filled, whatever comes next.
    if (filled - pos < kMaxMatchLength && filled < size) {
      filled = std::min(size, filled + kFillStep);
      out.resize(filled);
    }
    const unsigned pos_state = static_cast<unsigned>(pos & pb_mask);
    if (rc.Bit(m.is_match[(state << kMaxPositionBits) + pos_state]) == 0) {
      const unsigned previous = pos == 0 ? 0 : o[pos - 1];
      Probability* probabilities =
          &m.literals[std::size_t{0x300} * (((pos & lp_mask) << lc) + (previous >> (8 - lc)))];
      unsigned symbol = 1;
      if (state >= 7) {
        // After a match, the byte at the last distance guides the literal's first bits.
        unsigned match_byte = o[pos - rep0 - 1];
        do {
          const unsigned match_bit = (match_byte >> 7) & 1;
          match_byte <<= 1;
          // While the decoded bits agree with the match byte's, probabilities come from that match
          // bit's block (0x100 or 0x200 on). After the first disagreement the plain loop below
          // finishes the byte.
          const unsigned bit = rc.Bit(probabilities[((1 + match_bit) << 8) + symbol]);
          symbol = symbol << 1 | bit;
          if (match_bit != bit) break;
        } while (symbol < 0x100);
      }
      while (symbol < 0x100) symbol = symbol << 1 | rc.Bit(probabilities[symbol]);
      o[pos++] = static_cast<std::uint8_t>(symbol);
      // States 7–11 follow a match or repeat. A literal takes 0–3 to 0, 4–9 down by 3 and 10–11
      // down by 6, so state 7 becomes 4.
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    unsigned length;
    if (rc.Bit(m.is_rep[state]) == 0) {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      length = m.lengths.Decode(rc, pos_state);
      state = state < 7 ? 7 : 10;
      rep0 = DecodeDistance(rc, m, length);
      // The end marker, before the item is complete: the data is short.
      if (rep0 == 0xFFFFFFFFu) Corrupt("ends before its item does");
      // rep0 is the distance less one, so it must be below pos, the bytes already written, and
      // below the dictionary.
      if (rep0 >= pos || rep0 >= dictionary) Corrupt("refers to data before its start");
    } else {
      if (pos == 0) Corrupt("repeats data before its start");
      if (rc.Bit(m.is_rep_g0[state]) == 0) {
        // A short repeat copies one byte from distance rep0 and has no length.
        if (rc.Bit(m.is_rep0_long[(state << kMaxPositionBits) + pos_state]) == 0) {
          state = state < 7 ? 9 : 11;
          o[pos] = o[pos - rep0 - 1];
          ++pos;
          continue;
        }
      } else {
        std::uint32_t distance;
        if (rc.Bit(m.is_rep_g1[state]) == 0) {
          distance = rep1;
        } else {
          if (rc.Bit(m.is_rep_g2[state]) == 0) {
            distance = rep2;
          } else {
            distance = rep3;
            // The chosen distance moves to the front and the ones before it shift back one place.
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = distance;
      }
      length = m.rep_lengths.Decode(rc, pos_state);
      state = state < 7 ? 8 : 11;
    }
    length += kMatchMinLength;
    // Checked after the minimum is added, so the copy never writes past `size`. For example, with
    // 3 bytes left a length of 5 is refused.
    if (length > size - pos) Corrupt("runs past the end of its item");
    // Byte by byte: a match may overlap the bytes it produces.
    const std::uint8_t* from = o + pos - rep0 - 1;
    std::uint8_t* to = o + pos;
    // Source and destination are rep0 + 1 bytes apart, so they cannot overlap when that is at
    // least the length. Otherwise, rep0 0 with length 5 repeats the previous byte five times.
    if (rep0 + 1 >= length) {
      std::memcpy(to, from, length);
    } else {
      for (unsigned i = 0; i < length; ++i) to[i] = from[i];
    }
    pos += length;
  }
}

}  // namespace xamu
