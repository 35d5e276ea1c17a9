/*
 * Tests SoapMessage, which takes a SOAP answer's text in its constructor, rejects a broken answer
 * or a fault there, and then answers ResultBoolean, OperationName and typed Read calls by
 * parameter name. Each test builds an answer, mostly with Envelope, and then either checks the
 * values read out of it or expects ESOAPResponseError or ERemotableException with an exact text.
 * The cases cover several result and array layouts, href references inline, nested and at body
 * level, faults, malformed input, character references, CDATA, UTF-16 and oversized answers. Cases
 * that depend on Wine's XmlLite are skipped under Wine.
 */
#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "service/errors.h"
#include "service/soap_reader.h"
#include "service/soap_writer.h"
#include "support/bytes.h"
#include "support/peak_memory.h"
#include "support/wine.h"

namespace xamu {
namespace {

// Wraps a body in a SOAP 1.1 envelope that declares the soap, xsi, xsd and enc prefixes the cases
// use; envelope_attributes goes into the Envelope start tag, for example a soap:encodingStyle. The
// text starts with an XML declaration, which the UTF-16 test rewrites.
std::string Envelope(const std::string& body, const std::string& envelope_attributes = "") {
  return "<?xml version=\"1.0\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" " +
         envelope_attributes + "><soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

struct ResponseCase {
  const char* name;
  std::string xml;
};

// The same answer in the forms real servers send.
TEST(SoapMessage, ReadsEveryFormRealServersSend) {
  // The array is written inline, typed by a prefix declared on the array itself, and its Datos
  // base64 is broken by CR LF, so the reader must skip line breaks inside base64.
  const std::string entries_named =
      "<ArregloRespuesta xsi:type=\"t:SincronizacionArchivoInformacion\" xmlns:t=\"urn:Tipos\">"
      "<item "
      "xsi:type=\"t:Archivo1Sincronizacion\"><IDObjeto>6</IDObjeto><Nombre>Paises.cds</Nombre>"
      "<Longitud>2</Longitud><Fecha>45000.25</Fecha><Datos>AQ\r\nA=</Datos></item>"
      "</ArregloRespuesta>";
  // All three forms must yield the same values: the second gives Fecha in exponent form
  // (4.500025E4 is 45000.25) and holds its arrays at body level behind href, and the third hides
  // its reference targets inside the response and lists the fields in another order.
  const ResponseCase cases[] = {
      {"result first, named array type, wrapped base64",
       Envelope(
           "<m:SincronizarResponse xmlns:m=\"urn:x\"><return "
           "xsi:type=\"xsd:boolean\">true</return>" +
               entries_named +
               "<CodigoError>0</CodigoError><Status>9</Status><ArregloFormatos "
               "enc:arrayType=\"xsd:short[2]\"><item xsi:type=\"xsd:short\">4</item><item>5</item>"
               "</ArregloFormatos><ArregloDeBytes xsi:nil=\"true\"/></m:SincronizarResponse>",
           "soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"")},
      {"result last under another name and case, multi-references at body level",
       Envelope(
           "<ns1:SincronizarResponse xmlns:ns1=\"urn:x\" "
           "soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<CodigoError>0</CodigoError><Status>9</Status>"
           "<ArregloRespuesta href=\"#r1\"/><ArregloFormatos href=\"#r2\"/>"
           "<RESULT>1</RESULT></ns1:SincronizarResponse>"
           "<enc:Array id=\"r1\" enc:arrayType=\"ns2:Archivo1Sincronizacion[1]\"><item "
           "href=\"#r3\"/></enc:Array>"
           "<x id=\"r3\"><IDObjeto>6</IDObjeto><Nombre>Paises.cds</Nombre><Longitud>2</Longitud>"
           "<Fecha>4.500025E4</Fecha><Datos>AQA=</Datos></x>"
           "<enc:Array id=\"r2\"><a>4</a><b>5</b></enc:Array>")},
      {"inline references",
       Envelope(
           "<r:SincronizarResponse xmlns:r=\"urn:x\"><Return>true</Return>"
           "<ArregloRespuesta><item href=\"#e\"/></ArregloRespuesta>"
           "<CodigoError href=\"#c\"/><Status>9</Status>"
           "<ArregloFormatos><item>4</item><item>5</item></ArregloFormatos>"
           "<hidden><v id=\"c\">0</v><i id=\"e\"><Nombre>Paises.cds</Nombre><IDObjeto>6</IDObjeto>"
           "<Datos>AQA=</Datos><Fecha>45000.25</Fecha><Longitud>2</Longitud></i></hidden>"
           "</r:SincronizarResponse>")},
  };
  for (const ResponseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SoapMessage m(c.xml);
    EXPECT_TRUE(m.ResultBoolean());
    SincronizacionArchivoInformacion entries;
    // Starts at 77, not 0, so that a 0 read from the answer is visible as a change.
    std::int16_t code = 77;
    std::int32_t status = 0;
    TipoArregloSmallInt formats;
    // Starts non-empty so that xsi:nil in the first case is seen to clear it; the other cases have
    // no ArregloDeBytes, and a missing parameter keeps its value, so they still hold {1}.
    TipoArregloByte bytes = {1};
    m.Read("ArregloRespuesta", entries);
    m.Read("CodigoError", code);
    m.Read("Status", status);
    m.Read("ArregloFormatos", formats);
    m.Read("ArregloDeBytes", bytes);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (Archivo1Sincronizacion{6, "Paises.cds", 2, 45000.25, {1, 0}}));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(status, 9);
    EXPECT_EQ(formats, (TipoArregloSmallInt{4, 5}));
    if (std::string(c.name).starts_with("result first")) {
      EXPECT_TRUE(bytes.empty()) << "xsi:nil";
    }
  }
}

// With a single child and no element named as a result, that child is taken as the result, so
// ResultBoolean reads the text 3 and fails.
TEST(SoapMessage, AMissingParameterKeepsItsValueAndTheOnlyChildIsTheResult) {
  const SoapMessage m(
      Envelope("<a:GrabarDatosUsuariosResponse xmlns:a=\"urn:y\"><CodigoError>3</CodigoError>"
               "</a:GrabarDatosUsuariosResponse>"));
  std::int32_t status = 41;
  m.Read("Status", status);
  EXPECT_EQ(status, 41);
  std::int16_t code = 0;
  // The result is found under Return or RESULT, but a parameter's name must match its case
  // exactly, so "codigoerror" reads nothing.
  m.Read("codigoerror", code);
  EXPECT_EQ(code, 0) << "parameter names are compared exactly";
  EXPECT_EQ(m.OperationName(), "GrabarDatosUsuariosResponse");
  EXPECT_THROW(m.ResultBoolean(), ESOAPResponseError) << "3 is not a Boolean";
}

TEST(SoapMessage, FaultsAndBrokenAnswersRaiseTheirTexts) {
  try {
    // The fault's faultstring becomes what() of an ERemotableException, thrown from the
    // constructor.
    SoapMessage(SoapFault("SOAP-ENV:Server", "Tabla no disponible"));
    ADD_FAILURE();
  } catch (const ERemotableException& e) {
    EXPECT_STREQ(e.what(), "Tabla no disponible");
    EXPECT_EQ(e.Kind(), "ERemotableException");
  }
  // Empty input, a non-SOAP root, an Envelope in another namespace, an unterminated Body, an
  // Envelope without Body, and a NUL written in decimal or hex with leading zeros each get the
  // exact text paired with them.
  const std::pair<std::string, std::string> broken[] = {
      {"", "Invalid SOAP Response"},
      {"<html><body>502</body></html>",
       "DocumentElement http://schemas.xmlsoap.org/soap/envelope/:Envelope expected, :html found"},
      {"<Envelope xmlns=\"urn:other\"><Body/></Envelope>",
       "DocumentElement http://schemas.xmlsoap.org/soap/envelope/:Envelope expected, "
       "urn:other:Envelope found"},
      {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>",
       "Invalid SOAP Response"},
      {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"/>",
       "Invalid SOAP Response"},
      // A name holding NUL would be read cut at it, as another name: XML does not allow it.
      {Envelope("<r><Nombre>Paises&#0;.exe</Nombre></r>"),
       "Invalid SOAP Response: a character reference to NUL"},
      {Envelope("<r><Nombre>Paises&#x000;.exe</Nombre></r>"),
       "Invalid SOAP Response: a character reference to NUL"},
  };
  for (const auto& [xml, text] : broken) {
    try {
      SoapMessage m(xml);
      ADD_FAILURE() << xml;
    } catch (const ESOAPResponseError& e) {
      EXPECT_EQ(e.what(), text);
      EXPECT_EQ(e.Kind(), "ESOAPResponseError");
    }
  }
  // Two children and none of them a result, so no result can be chosen; the error quotes the
  // received answer.
  const SoapMessage two(Envelope("<r><a>1</a><b>2</b></r>"));
  try {
    two.ResultBoolean();
    ADD_FAILURE();
  } catch (const ESOAPResponseError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "SOAP Response Packet: element matching function return not found, received \"<"))
        << e.what();
  }
}

// Other references, 10 and 48 among them, are read as they always were.
TEST(SoapMessage, OtherCharacterReferencesAreReadAsTheyAlwaysWere) {
  if (testing::RunsUnderWine()) {
    // Wine 8's XmlLite reads "&#10;" as a space: a fault of Wine's, not ours.
    GTEST_SKIP() << "Wine's XmlLite reads a reference to white space as a space";
  }
  std::string read;
  // &#10; is a line feed, &#48; and &#x30; are both '0', and &amp; is '&', giving "a\n00&".
  SoapMessage(Envelope("<r><n>a&#10;&#48;&#x30;&amp;</n></r>")).Read("n", read);
  EXPECT_EQ(read, "a\n00&");
}

// The error about a missing result shows the answer as it arrived: its arrays' base64 as
// the service wrote it, its own spacing and declaration, and no more than its first 64 KiB.
TEST(SoapMessage, AMissingResultShowsTheBytesThatArrived) {
  const std::string prefix =
      "SOAP Response Packet: element matching function return not found, received \"";
  // The line break inside the base64, the spaces in "<b  >" and the "<c />" must reach the message
  // byte for byte, so it equals the prefix, the whole answer and a closing quote.
  const std::string small =
      Envelope("<r><a xsi:type=\"xsd:base64Binary\">QUJD\nREVG</a>\n  <b  >2</b><c /></r>");
  const std::string large = Envelope("<r><a xsi:type=\"xsd:base64Binary\">" +
                                     std::string(100'000, 'A') + "</a><b>2</b></r>");
  // The large answer holds 100 000 base64 characters, over the limit, so the message keeps its
  // first 65 536 bytes (64 << 10) and ends with "...".
  const std::pair<std::string, std::string> cases[] = {
      {small, prefix + small + "\""},
      {large, prefix + large.substr(0, 64 << 10) + "...\""},
  };
  for (const auto& [xml, text] : cases) {
    try {
      SoapMessage(xml).ResultBoolean();
      ADD_FAILURE() << xml.size();
    } catch (const ESOAPResponseError& e) {
      const std::string what = e.what();
      // Sizes are compared first so that a mismatch reports two numbers instead of printing both
      // texts, and the == below prints only the first 400 characters of a failing message.
      EXPECT_EQ(what.size(), text.size());
      EXPECT_TRUE(what == text) << what.substr(0, 400);
    }
  }
}

TEST(SoapMessage, BadValuesAndReferencesAreErrorsNotCrashes) {
  // A holds 70000, above the 32767 that int16 can hold; B is not a number; C is not base64; D
  // refers to an id that does not exist; E refers to F, which refers to itself.
  const SoapMessage m(
      Envelope("<r><return>true</return><A>70000</A><B>x</B><C>@@@</C>"
               "<D href=\"#nowhere\"/><E href=\"#e\"/><F id=\"e\" href=\"#e\"/></r>"));
  std::int16_t small = 0;
  EXPECT_THROW(m.Read("A", small), ESOAPResponseError) << "70000 does not fit 16 bits";
  EXPECT_THROW(m.Read("B", small), ESOAPResponseError);
  TipoArregloByte bytes;
  EXPECT_THROW(m.Read("C", bytes), ESOAPResponseError);
  EXPECT_THROW(m.Read("D", small), ESOAPResponseError);
  EXPECT_THROW(m.Read("E", small), ESOAPResponseError) << "a reference cycle ends";
}

// A fault whose text is a multi-reference was reported as an unresolved reference.
TEST(SoapMessage, AFaultStringGivenByReferenceIsTheFaultsText) {
  // The faultstring is only an href to an element at body level, so the reference must be resolved
  // before the fault's text is taken.
  try {
    SoapMessage(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
        "<faultstring href=\"#1\"/></SOAP-ENV:Fault><s id=\"1\">Usuario no valido</s>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    ADD_FAILURE();
  } catch (const ERemotableException& e) {
    EXPECT_STREQ(e.what(), "Usuario no valido");
  }
}

}  // namespace
}  // namespace xamu

namespace xamu {
namespace {

// The same answer in UTF-16, whichever the byte order, with or without its mark.
TEST(SoapMessage, AnswersInUtf16AreRead) {
  std::string answer = Envelope(
      "<m:TraerResponse xmlns:m=\"urn:x\"><return>true</return>"
      "<Nombre>Pa\u00EDses \u4E2D.cds</Nombre><Status>9</Status>"
      "<Datos xsi:type=\"xsd:base64Binary\">QUJD</Datos></m:TraerResponse>");
  // Replaces everything before "?>" in the declaration, keeping the "?>", so that the answer
  // declares utf-16.
  answer.replace(0, answer.find("?>"), "<?xml version=\"1.0\" encoding=\"utf-16\"");
  const std::u16string text = Utf8ToUtf16(answer);
  // Splits each UTF-16 code unit into its high and low bytes; 'A' (0x0041) gives 41 00
  // little-endian and 00 41 big-endian. Every character here is a single code unit.
  const auto bytes = [&](bool big_endian) {
    std::string out;
    for (const char16_t c : text) {
      const char high = static_cast<char>(c >> 8);
      const char low = static_cast<char>(c & 0xFF);
      out += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return out;
  };
  const struct {
    const char* name;
    std::string answer;
    bool wine_lacks;  // Wine 8's XmlLite reads no UTF-16 big-endian, though Windows' does
  } cases[] = {
      {"little-endian with its mark", "\xFF\xFE" + bytes(false), false},
      {"little-endian without", bytes(false), false},
      {"big-endian with its mark", "\xFE\xFF" + bytes(true), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops only the big-endian case under Wine; the little-endian cases still run there.
    if (c.wine_lacks && testing::RunsUnderWine()) continue;
    const SoapMessage m(c.answer);
    EXPECT_TRUE(m.ResultBoolean());
    std::string name;
    std::int32_t status = 0;
    TipoArregloByte data;
    m.Read("Nombre", name);
    m.Read("Status", status);
    m.Read("Datos", data);
    EXPECT_EQ(name, "Pa\u00EDses \u4E2D.cds");
    EXPECT_EQ(status, 9);
    EXPECT_EQ(data, testing::Hex("41 42 43"));
  }
}

// A value in a CDATA section, or in pieces around a comment or between sections, is read
// whole.
TEST(SoapMessage, AValueInCdataOrInPiecesIsReadWhole) {
  // d is two CDATA sections, "x]]" and ">y", whose joined text "x]]>y" could not appear inside one
  // section; e's base64 is split between a CDATA section and plain text, and both pieces together
  // give QUJD.
  const SoapMessage m(
      Envelope("<r><a><![CDATA[<Pa\u00EDses> & .cds]]></a><b>Pai<!-- - -->ses.cds</b>"
               "<c>1<!-- - -->2</c><d><![CDATA[x]]]]><![CDATA[>y]]></d>"
               "<e xsi:type=\"xsd:base64Binary\"><![CDATA[QU]]>JD</e></r>"));
  std::string a, b, d;
  std::int16_t c = 0;
  TipoArregloByte e;
  m.Read("a", a);
  m.Read("b", b);
  m.Read("c", c);
  m.Read("d", d);
  m.Read("e", e);
  EXPECT_EQ(a, "<Pa\u00EDses> & .cds");
  EXPECT_EQ(b, "Paises.cds");
  EXPECT_EQ(c, 12);
  EXPECT_EQ(d, "x]]>y");
  EXPECT_EQ(e, testing::Hex("41 42 43"));
}

// Builds a response with items entries whose Datos all point by href to one Datos at body level,
// made of shared_chars 'A' characters and typed by type when it is given; each reference is
// decoded again, so the decoded data grows with items times shared_chars.
std::string SharedDataAnswer(int items, std::size_t shared_chars, const std::string& type = "") {
  std::string body =
      "<m:SincronizarResponse xmlns:m=\"urn:x\"><return>true</return>"
      "<ArregloRespuesta>";
  for (int i = 0; i < items; ++i) body += "<item><IDObjeto>6</IDObjeto><Datos href=\"#d\"/></item>";
  body += "</ArregloRespuesta></m:SincronizarResponse><Datos id=\"d\"" + type + ">" +
          std::string(shared_chars, 'A') + "</Datos>";
  return Envelope(body);
}

// Many entries whose data all reference one shared element read fine while the arrays
// fit the answer's budget.
TEST(SoapMessage, SharedDataIsReadAtEachReference) {
  // Checks both the untyped shared element and the one typed as base64Binary.
  for (const std::string type : {"", " xsi:type=\"xsd:base64Binary\""}) {
    const SoapMessage small(SharedDataAnswer(3, 8, type));
    SincronizacionArchivoInformacion entries;
    small.Read("ArregloRespuesta", entries);
    ASSERT_EQ(entries.size(), 3u);
    // Eight 'A' characters are two base64 groups of four, each decoding to three zero bytes, so
    // each entry holds six zero bytes.
    for (const auto& e : entries) EXPECT_EQ(e.Datos, TipoArregloByte(6, 0)) << type;
  }
}

// Answers that cost many times their size once parsed or decoded are refused before, and
// the whole reading stays within 64 MiB and four times the answer.
TEST(SoapMessage, AnswersThatWouldCostManyTimesTheirSizeAreRefusedWithinTheBound) {
  // A million "<a/>" is 4 MB of markup, while 400 000 of them, 1.6 MB, must still be accepted.
  std::string tiny_elements;
  for (int i = 0; i < 1000000; ++i) tiny_elements += "<a/>";
  std::string allowed_elements;
  for (int i = 0; i < 400000; ++i) allowed_elements += "<a/>";
  std::string tiny_attributes = "<r";
  // A million attributes a0='' to a999999='' on one start tag, a few megabytes of text that is
  // nearly all markup.
  for (int i = 0; i < 1000000; ++i) tiny_attributes += " a" + std::to_string(i) + "=''";
  const struct {
    const char* name;
    std::string answer;
    const char* refusal;
  } cases[] = {
      // 20 000 references to 30 000 characters: some 450 MB decoded from a 1.2 MB answer.
      {"references to one shared element", SharedDataAnswer(20000, 30000),
       "The answer's data is larger than the answer can hold"},
      {"references to one shared element decoded as it came",
       SharedDataAnswer(20000, 30000, " xsi:type=\"xsd:base64Binary\""),
       "The answer's data is larger than the answer can hold"},
      {"a million empty elements", Envelope(tiny_elements),
       "The answer has more markup than its size justifies"},
      {"a million attributes", Envelope(tiny_attributes + "/>"),
       "The answer has more markup than its size justifies"},
      // Just short of the refusal, read within the bound.
      {"as many elements as the answer may have", Envelope(allowed_elements), "accepted"},
  };
  // Stays true only if every case's peak memory could be measured; refusals are checked either
  // way.
  bool measured = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string refusal = "accepted";
    // Only ESOAPResponseError is caught, and its text is recorded; a case that throws nothing
    // keeps "accepted" as its refusal.
    const std::optional<std::size_t> peak = testing::PeakMemoryOf([&] {
      try {
        const SoapMessage message(c.answer);
        SincronizacionArchivoInformacion entries;
        message.Read("ArregloRespuesta", entries);
      } catch (const ESOAPResponseError& e) {
        refusal = e.what();
      }
    });
    // Twenty thousand references to 30 000 characters each decode to 20 000 × 22 500 bytes, some
    // 450 MB, from an answer of about 1.2 MB, hence the refusal.
    EXPECT_EQ(refusal, c.refusal);
    measured = measured && peak;
    if (!peak) continue;
    // Records each case's measured peak in the test's output under the case's name.
    RecordProperty(c.name, std::to_string(*peak));
    EXPECT_LE(*peak, testing::AnswerBound(c.answer.size())) << *peak / (1 << 20) << " MiB";
  }
  // Reports the run as skipped when a peak could not be measured, though the refusals were still
  // checked above.
  if (!measured) GTEST_SKIP() << "refusals checked; peak memory cannot be measured here";
}

}  // namespace
}  // namespace xamu
