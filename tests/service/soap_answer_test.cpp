#include <gtest/gtest.h>

#include "service/base64.h"
#include "service/errors.h"
#include "service/soap_answer.h"
#include "service/soap_reader.h"
#include "support/bytes.h"
#include "support/wine.h"

namespace xamu {
namespace {

std::string Answer(const std::string& body,
                   const std::string& declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>") {
  return declaration +
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><SOAP-ENV:Body>"
         "<NS1:TraerResponse xmlns:NS1=\"urn:x\"><return xsi:type=\"xsd:boolean\">true</return>" +
         body + "</NS1:TraerResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// With `announced`, the answer's length is known before it comes, as from a Content-Length.
SoapAnswer InPieces(const std::string& text, std::size_t piece, bool announced = false) {
  SoapAnswer answer;
  if (announced) answer.Reserve(text.size());
  for (std::size_t at = 0; at < text.size(); at += piece) answer.Append(text.substr(at, piece));
  return answer;
}

const TipoArregloByte kData = testing::SampleData(300);
const std::string kBase64 = EncodeBase64Lines(kData);  // wrapped in lines, as servers send it

// The array as a multi-reference value, after the operation's element.
std::string WithSharedArray() {
  std::string text = Answer("<ArregloDeBytes href=\"#1\"/>");
  text.insert(text.find("</SOAP-ENV:Body>"),
              "<b id=\"1\" xsi:type=\"xsd:base64Binary\">" + kBase64 + "</b>");
  return text;
}

// Whatever the pieces the answer comes in, each array reads as the bytes it encodes, and
// its base64 is taken out of the text exactly when the element is plainly an array.
TEST(SoapAnswer, EveryArrayReadsTheSameWhateverThePiecesAndOnlyPlainOnesAreTakenOut) {
  const std::string typed = "<ArregloDeBytes xsi:type=\"xsd:base64Binary\">";
  const struct {
    const char* name;
    std::string answer;
    bool taken_out;
    bool wine_lacks = false;  // an encoding Wine 8's XmlLite does not read, though Windows' does
  } cases[] = {
      {"declared base64Binary", Answer(typed + kBase64 + "</ArregloDeBytes>"), true},
      {"single quotes, a '>' in an earlier value, another prefix",
       Answer("<ArregloDeBytes a='x>y' t:type='q:base64Binary' "
              "xmlns:t=\"http://www.w3.org/2001/XMLSchema-instance\">" +
              kBase64 + "</ArregloDeBytes>"),
       true},
      {"a shared element reached by reference", WithSharedArray(), true},
      {"not declared", Answer("<ArregloDeBytes>" + kBase64 + "</ArregloDeBytes>"), false},
      {"a character reference inside",
       Answer(typed + "&#" + std::to_string(kBase64[0]) + ";" + kBase64.substr(1) +
              "</ArregloDeBytes>"),
       false},
      {"a comment inside", Answer(typed + kBase64 + "<!-- end --></ArregloDeBytes>"), false},
      {"a comment before", Answer("<!-- data follows -->" + typed + kBase64 + "</ArregloDeBytes>"),
       false},
      {"another encoding declared",
       Answer(typed + kBase64 + "</ArregloDeBytes>",
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
       false, true},
      {"no declaration", Answer(typed + kBase64 + "</ArregloDeBytes>", ""), true},
  };
  for (const auto& c : cases) {
    if (c.wine_lacks && testing::RunsUnderWine()) continue;
    const std::string& text = c.answer;
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, std::size_t{100}, text.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      SoapAnswer answer = InPieces(text, piece, piece % 2 == 1);
      EXPECT_EQ(answer.Received(), text.size());
      EXPECT_EQ(answer.Arrays().size(), c.taken_out ? 1u : 0u);
      EXPECT_EQ(answer.Text().find(kBase64.substr(4, 40)) == std::string::npos, c.taken_out);
      const SoapMessage message(std::move(answer));
      TipoArregloByte bytes;
      message.Read("ArregloDeBytes", bytes);
      EXPECT_EQ(bytes, kData);
      EXPECT_TRUE(message.ResultBoolean());
    }
  }
}

// An array of megabytes, its length announced, read back whole in any pieces; and a small
// array that the announced room dwarfs does not keep that room.
TEST(SoapAnswer, ALargeArrayReadsWholeAndASmallOneKeepsNoLargeRoom) {
  const TipoArregloByte large = testing::SampleData(std::size_t{3} << 20);
  const std::string text =
      Answer("<ArregloDeBytes xsi:type=\"xsd:base64Binary\">" + EncodeBase64Lines(large) +
             "</ArregloDeBytes>" + "<Small xsi:type=\"xsd:base64Binary\">QUJD</Small>" +
             std::string(std::size_t{8} << 20, ' '));
  for (const std::size_t piece : {std::size_t{16} << 10, std::size_t{100} << 10}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    SoapAnswer answer = InPieces(text, piece, true);
    ASSERT_EQ(answer.Arrays().size(), 2u);
    for (const auto& [offset, bytes] : answer.Arrays()) {
      if (bytes.size() < 10) {
        EXPECT_EQ(bytes, testing::Hex("41 42 43"));
        EXPECT_LE(bytes.capacity(), std::size_t{1} << 20) << "the rest of the answer's room";
      }
    }
    const SoapMessage message(std::move(answer));
    TipoArregloByte bytes;
    message.Read("ArregloDeBytes", bytes);
    EXPECT_TRUE(bytes == large);
  }
}

// What is not base64 stays in the text, so that reading it fails as it always has, and only
// if it is read.
TEST(SoapAnswer, TextThatIsNotBase64StaysAndFailsOnlyWhenRead) {
  const std::string text = Answer(
      "<A xsi:type=\"xsd:base64Binary\">@@@@</A><B xsi:type=\"xsd:base64Binary\">QQ==QQ==</B>"
      "<C xsi:type=\"xsd:base64Binary\"><i>QQ==</i></C>"
      "<D xsi:type=\"xsd:base64Binary\">QUJD</D>"
      "<E xsi:type=\"xsd:base64Binary\">" +
      kBase64 + "@</E>");
  for (const std::size_t piece : {std::size_t{7}, text.size()}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    SoapAnswer answer = InPieces(text, piece);
    EXPECT_NE(answer.Text().find(kBase64), std::string::npos)
        << "what was decoded of E before its stray character is put back as it came";
    const SoapMessage message(std::move(answer));
    TipoArregloByte bytes;
    for (const char* name : {"A", "B", "E"}) {
      EXPECT_THROW(message.Read(name, bytes), ESOAPResponseError) << name;
    }
    message.Read("C", bytes);
    EXPECT_TRUE(bytes.empty()) << "an element with a child has no text of its own";
    message.Read("D", bytes);
    EXPECT_EQ(bytes, testing::Hex("41 42 43"));
  }
}

// The parser converts UTF-16 into a text of its own, where the arrays' places would be lost:
// nothing is taken out of it, even where its bytes read as an array's tag.
TEST(SoapAnswer, AnAnswerInUtf16IsLeftWhole) {
  const auto utf16 = [](std::string_view ascii) {
    std::string text;
    for (const char c : ascii) text += std::string{c, '\0'};
    return text;
  };
  // In UTF-16 these bytes are characters of a name; as ASCII they would be a tag.
  const std::string lookalike = "<D xsi:type=\"xsd:base64Binary\">QUJD</D>.";
  ASSERT_EQ(lookalike.size() % 2, 0u);
  const std::string body = utf16("<r><n>") + lookalike + utf16("</n></r>");
  for (const std::string& text : {"\xFF\xFE" + body, body}) {
    SoapAnswer answer = SoapAnswer::Of(text);
    EXPECT_TRUE(answer.Arrays().empty());
    EXPECT_EQ(answer.Text(), text);
  }
}

// The error that shows what was received shows the arrays too.
TEST(SoapAnswer, AnAnswerWithoutItsResultIsShownWithItsArrays) {
  const std::string text =
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body><r>"
      "<a>1</a><D xsi:type=\"xsd:base64Binary\">QUJD</D></r></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  SoapAnswer answer = SoapAnswer::Of(text);
  ASSERT_EQ(answer.Arrays().size(), 1u);
  const SoapMessage message(std::move(answer));
  try {
    message.ResultBoolean();
    ADD_FAILURE();
  } catch (const ESOAPResponseError& e) {
    EXPECT_NE(std::string(e.what()).find("<D xsi:type=\"xsd:base64Binary\">QUJD</D>"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace xamu
