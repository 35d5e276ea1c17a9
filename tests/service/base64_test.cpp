/*
 * Checks the line-wrapped base64 encoder against exact lengths and line breaks, and checks the
 * decoder on round trips, on whitespace, breaks and missing padding it accepts, and on text it
 * refuses. DecodeBase64 shows a refusal by throwing ESOAPResponseError. DecodeBase64IfValid shows
 * one by giving a result that tests false. The exhaustive test compares decoding of whole blocks,
 * wrapped at several widths, with the groups the encoder made.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "service/base64.h"
#include "service/errors.h"
#include "support/bytes.h"

namespace xamu {
namespace {

// Each byte is i * 7 + 3 cut to eight bits, e.g. 3, 10, 17. Since 7 is odd, the first 256 bytes
// all differ, so their encodings use a wide spread of symbols.
TipoArregloByte Bytes(std::size_t n) {
  TipoArregloByte b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

TEST(Base64, BreaksTheLineAfterEvery76Characters) {
  // 57 bytes are 19 groups of three, which encode to exactly 76 characters: one full line plus its
  // CRLF, 78 in all.
  const std::string b57 = EncodeBase64Lines(Bytes(57));
  EXPECT_EQ(b57.size(), 78u);
  EXPECT_EQ(b57.substr(76), "\r\n") << "a full line ends with its break";
  // One byte more adds a padded group of four characters after the first line's break, 76 + 2 + 4.
  // No break follows a line that is not full.
  const std::string b58 = EncodeBase64Lines(Bytes(58));
  EXPECT_EQ(b58.size(), 76u + 2 + 4);
  EXPECT_EQ(b58.substr(0, 78), b57);
  EXPECT_EQ(b58.substr(80), "==");
  EXPECT_EQ(EncodeBase64Lines(testing::Hex("41 42 43")), "QUJD");
  EXPECT_EQ(EncodeBase64Lines(testing::Hex("41 42")), "QUI=");
  EXPECT_EQ(EncodeBase64Lines({}), "");
  // Padding that completes a line of 76 characters is followed by its break too.
  const std::pair<std::size_t, const char*> padded_to_a_line[] = {{55, "==\r\n"}, {56, "A=\r\n"}};
  // 55 bytes are 18 groups plus one byte, so the last group has two '='. 56 bytes leave two, so it
  // has one. Either way the line fills 76 characters. Zero bytes encode as 'A'.
  for (const auto& [n, tail] : padded_to_a_line) {
    const std::string b = EncodeBase64Lines(TipoArregloByte(n, 0));
    EXPECT_EQ(b.size(), 78u) << n;
    EXPECT_EQ(b.substr(74), tail) << n;
  }
  // 114 bytes are two lines of 57 bytes, and each line ends in its break: 2 × 78.
  const std::string b114 = EncodeBase64Lines(Bytes(114));
  EXPECT_EQ(b114.size(), 2u * 78);
}

TEST(Base64, DecodesOneLineOrWrappedAndRefusesOtherText) {
  // Lengths on either side of the 57-byte line and of its padded forms, each decoded both wrapped
  // and with all breaks removed.
  for (const std::size_t n : {0, 1, 2, 3, 55, 56, 57, 58, 1000}) {
    const TipoArregloByte b = Bytes(n);
    EXPECT_EQ(DecodeBase64(EncodeBase64Lines(b)), b) << n;
    std::string one_line = EncodeBase64Lines(b);
    std::erase(one_line, '\r');
    std::erase(one_line, '\n');
    EXPECT_EQ(DecodeBase64(one_line), b) << n;
  }
  EXPECT_EQ(DecodeBase64(" QU\n JD \t"), testing::Hex("41 42 43"));
  EXPECT_EQ(DecodeBase64("QUJDQU\nJDQUI="), testing::Hex("41 42 43 41 42 43 41 42"))
      << "a break inside a group of four, after whole groups";
  EXPECT_EQ(DecodeBase64("QUI"), testing::Hex("41 42")) << "missing padding is tolerated";
  for (const char* bad : {"QU*D", "Q", "QUJD=", "Q===", "QU=D", "QUI==="}) {
    EXPECT_THROW(DecodeBase64(bad), ESOAPResponseError) << bad;
  }
}

// Every symbol, every length, every place a line may break or a stray character may stand:
// the blocks decoded at once must read exactly as the groups and the characters one by one.
TEST(Base64, DecodesEveryLengthAndBreakAndRefusesAStrayCharacterAnywhere) {
  // Unless 1000 pattern bytes use all 64 symbols, the loops below would not exercise each one, so
  // this is asserted first.
  std::string all = EncodeBase64Lines(Bytes(1000));
  for (const char symbol :
       std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")) {
    ASSERT_NE(all.find(symbol), std::string::npos) << symbol;
  }
  // Lengths 0 to 199 one by one, then every hundred up to 1000.
  for (std::size_t n = 0; n <= 1000; n += n < 200 ? 1 : 100) {
    const TipoArregloByte b = Bytes(n);
    std::string one_line = EncodeBase64Lines(b);
    std::erase(one_line, '\r');
    std::erase(one_line, '\n');
    // 33 is not a multiple of four, so its breaks fall inside groups as well as between them.
    for (const std::size_t width : {std::size_t{76}, std::size_t{64}, std::size_t{33}}) {
      for (const char* line_break : {"\r\n", "\n"}) {
        std::string wrapped;
        for (std::size_t at = 0; at < one_line.size(); at += width) {
          wrapped += one_line.substr(at, width) + line_break;
        }
        EXPECT_EQ(DecodeBase64(wrapped), b) << n << " wrapped at " << width;
      }
    }
  }
  // Any byte but a symbol or a space, in any place of 112 symbols, is refused; a space in
  // any place changes nothing.
  std::erase(all, '\r');
  std::erase(all, '\n');
  // 112 symbols are 28 whole groups, which decode to the first 84 bytes with no padding.
  const std::string text = all.substr(0, 112);
  const TipoArregloByte decoded = DecodeBase64(text);
  ASSERT_EQ(decoded, TipoArregloByte(Bytes(84)));
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (int c = 0; c < 256; ++c) {
      const char stray = static_cast<char>(c);
      // In the default C locale isalnum accepts only ASCII letters and digits. So every other byte
      // is tried as a stray, except padding and whitespace.
      if (std::isalnum(c) || std::string_view("+/= \t\r\n").find(stray) != std::string::npos) {
        continue;
      }
      std::string bad = text;
      bad[at] = stray;
      EXPECT_FALSE(DecodeBase64IfValid(bad)) << "byte " << c << " at " << at;
    }
    std::string spaced = text;
    spaced.insert(at, " ");
    EXPECT_EQ(DecodeBase64IfValid(spaced), decoded) << "a space at " << at;
  }
}

}  // namespace
}  // namespace xamu
