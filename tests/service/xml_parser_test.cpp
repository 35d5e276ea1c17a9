#include <gtest/gtest.h>

#include <string>

#include "service/xml_parser.h"
#include "support/wine.h"

namespace xamu {
namespace {

// The element as one line: its name, [attributes], "text" and (children).
std::string Dump(const XmlElement& element) {
  std::string out(element.Name());
  if (!element.Attributes().empty()) {
    out += " [";
    for (const XmlAttribute& a : element.Attributes()) {
      if (&a != &element.Attributes().front()) out += ' ';
      out += std::string(a.name) + "=" + std::string(a.value);
    }
    out += ']';
  }
  if (!element.Text().empty()) out += " \"" + std::string(element.Text()) + "\"";
  if (!element.Children().empty()) {
    out += " (";
    for (const XmlElement& child : element.Children()) {
      if (&child != &*element.Children().begin()) out += ", ";
      out += Dump(child);
    }
    out += ')';
  }
  return out;
}

// Each element's place is that of its name in the bytes, just after its '<'.
void ExpectPlacesInText(const XmlDocument& document, std::string_view text) {
  std::size_t last = 0;
  const auto check = [&](const XmlElement& e) {
    ASSERT_NE(e.Offset(), std::string::npos) << e.Name();
    ASSERT_GT(e.Offset(), last) << e.Name() << " comes after the element before it";
    EXPECT_EQ(text[e.Offset() - 1], '<') << e.Name();
    EXPECT_EQ(text.substr(e.Offset(), e.Name().size()), e.Name());
    last = e.Offset();
  };
  check(document.Root());
  for (const XmlElement& e : document.Root().Descendants()) check(e);
}

struct TreeCase {
  const char* name;
  std::string text;
  const char* tree;
};

// Whatever the parser of the system, the same tree.
TEST(XmlParser, EveryParserMakesTheSameTree) {
  const TreeCase cases[] = {
      {"names and namespace declarations as written",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<s:Envelope xmlns:s=\"urn:s\" xmlns=\"urn:d\"><s:Body><x:a xmlns:x=\"urn:x\" "
       "x:t=\"1\"/></s:Body></s:Envelope>",
       "s:Envelope [xmlns:s=urn:s xmlns=urn:d] (s:Body (x:a [xmlns:x=urn:x x:t=1]))"},
      {"references replaced", "<r a='&lt;&#65;&quot;&apos;'>x &amp; y&#x41;&gt;</r>",
       "r [a=<A\"'] \"x & yA>\""},
      {"white space in values normalized", "<r a=\"x\ty\nz\r\nw\"/>", "r [a=x y z w]"},
      {"line ends normalized", "<r>a\r\nb\rc\nd</r>", "r \"a\nb\nc\nd\""},
      {"a CDATA section as text", "<r><![CDATA[<a> & ]]]></r>", "r \"<a> & ]\""},
      {"text in pieces joined",
       "<r>a<!-- c -->b<![CDATA[c]]>d<?pi x?>e<![CDATA[]]]]><![CDATA[>f]]></r>", "r \"abcde]]>f\""},
      {"text around a child is the parent's", "<r>x<a>in</a>y</r>", "r \"xy\" (a \"in\")"},
      {"white space alone left out, around text kept",
       "<r>\n  <a> </a>\n  <b> x </b>\n  <c><![CDATA[ ]]></c>\n</r>", "r (a, b \" x \", c \" \")"},
      {"empty elements either way", "<r><a/><b></b><c\n/></r>", "r (a, b, c)"},
      {"UTF-8 after a byte order mark", "\xEF\xBB\xBF<r n=\"\xC3\xA9\">\xE4\xB8\xAD</r>",
       "r [n=\xC3\xA9] \"\xE4\xB8\xAD\""},
      {"comments and instructions around the root", "<!-- a --><?pi?><r/><!-- b -->", "r"},
      {"a '>' in a value and a tag across lines", "<r\n a='>'\n><b\tc=\"a>b\"/></r>",
       "r [a=>] (b [c=a>b])"},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<XmlDocument> document = ParseXml(c.text);
    ASSERT_TRUE(document);
    EXPECT_EQ(Dump(document->Root()), c.tree);
    ExpectPlacesInText(*document, c.text);
  }
}

// A reference to a white space character is that character, in text and in values alike:
// only white space written as itself is normalized in a value.
TEST(XmlParser, AReferenceToWhiteSpaceIsThatCharacter) {
  if (testing::RunsUnderWine()) {
    // Wine 8's XmlLite reads every such reference as a space: a fault of Wine's, not ours.
    GTEST_SKIP() << "Wine's XmlLite reads a reference to white space as a space";
  }
  const std::optional<XmlDocument> document = ParseXml("<r a='&#9;&#10;&#13;'>&#9;&#10;&#13;</r>");
  ASSERT_TRUE(document);
  EXPECT_EQ(Dump(document->Root()), "r [a=\t\n\r] \"\t\n\r\"");
}

std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes;
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Texts in other encodings read as the same tree; the places of their elements in the bytes
// are not told, as the parser read another text than those bytes.
TEST(XmlParser, TextsInOtherEncodingsReadTheSame) {
  const std::u16string body = u"<r xmlns:x=\"urn:x\"><x:n a=\"\u00E9\">\u00E9\u4E2D</x:n></r>";
  const char* const tree = "r [xmlns:x=urn:x] (x:n [a=\xC3\xA9] \"\xC3\xA9\xE4\xB8\xAD\")";
  const char* const latin_tree = "r [xmlns:x=urn:x] (x:n [a=\xC3\xA9] \"\xC3\xA9\")";
  const struct {
    const char* name;
    std::string text;
    const char* tree;
    bool wine_lacks;  // an encoding Wine 8's XmlLite does not read, though Windows' does
  } cases[] = {
      {"UTF-16 little-endian after its mark", "\xFF\xFE" + Utf16(body, false), tree, false},
      {"UTF-16 little-endian without a mark", Utf16(body, false), tree, false},
      {"UTF-16 declared", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, false), tree,
       false},
      {"UTF-16 big-endian after its mark", "\xFE\xFF" + Utf16(body, true), tree, true},
      {"UTF-16 big-endian without a mark", Utf16(body, true), tree, true},
      {"ISO-8859-1 declared",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r xmlns:x=\"urn:x\"><x:n "
       "a=\"\xE9\">\xE9</x:n></r>",
       latin_tree, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wine_lacks && testing::RunsUnderWine()) continue;
    const std::optional<XmlDocument> document = ParseXml(c.text);
    ASSERT_TRUE(document);
    EXPECT_EQ(Dump(document->Root()), c.tree);
    if (std::string_view(c.name).starts_with("UTF-16")) {
      EXPECT_EQ(document->Root().Offset(), std::string::npos);
    }
  }
}

TEST(XmlParser, WhatIsNotWellFormedIsNoDocument) {
  const char* const texts[] = {
      "",
      "just text",
      "<r>",
      "<r></s>",
      "<r><a></r></a>",
      "<r a=\"1></r>",
      "<r a=1/>",
      "<!-- nothing else -->",
      "<r><![CDATA[open</r>",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(ParseXml(text)) << text;
  }
}

// An answer cut anywhere, as by a connection that breaks, is no document, and says so at
// once: Wine's XmlLite reported the node left open at the end again and again, without end.
TEST(XmlParser, ATextCutAnywhereIsNoDocument) {
  const std::string whole =
      "<?xml version=\"1.0\"?><s:E xmlns:s=\"urn:s\"><s:B><r a=\"1\">x &amp; y<!-- c -->"
      "<![CDATA[z]]><?pi?><e/></r></s:B></s:E>";
  ASSERT_TRUE(ParseXml(whole));
  const bool wine = testing::RunsUnderWine();
  // Faults of Wine 8's XmlLite, not ours, left to the other systems: it stops the process on
  // an assertion of its own for a text that ends within "<?xml" or just after the
  // declaration, and closes by itself the elements left open by a text that ends just after
  // an end tag.
  const auto wine_fails = [&](std::string_view cut) {
    return cut.size() <= whole.find("?>") + 2 ||
           (cut.ends_with('>') && cut.substr(cut.rfind('<')).starts_with("</"));
  };
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const std::string cut = whole.substr(0, length);
    if (wine && wine_fails(cut)) continue;
    EXPECT_FALSE(ParseXml(cut)) << cut;
  }
}

// A document type declaration's entities are never replaced: a small answer whose entities
// refer to one another would grow beyond any memory. The parser may refuse the declaration
// instead (XmlLite does).
TEST(XmlParser, ADocumentTypesEntitiesAreNeverReplaced) {
  std::string declaration = "<!DOCTYPE r [<!ENTITY e0 \"xxxxxxxxxx\">";
  for (int i = 1; i < 10; ++i) {
    const std::string previous = "&e" + std::to_string(i - 1) + ";";
    declaration += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) declaration += previous;
    declaration += "\">";
  }
  const std::optional<XmlDocument> document = ParseXml(declaration + "]><r>&e9;</r>");
  EXPECT_TRUE(!document || document->Root().Text() == "&e9;");
}

// Nested deeper than the stack could recurse, and deeper than XmlLite lets by default.
TEST(XmlParser, ElementsNestedDeeplyAreRead) {
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < kDepth; ++i) text += "</a>";
  const std::optional<XmlDocument> document = ParseXml(text);
  ASSERT_TRUE(document);
  const XmlElement& root = document->Root();
  ASSERT_EQ(root.Descendants().size(), std::size_t{kDepth - 1});
  const XmlElement& innermost = root.Descendants().back();
  EXPECT_EQ(innermost.Text(), "x");
  EXPECT_EQ(innermost.Offset(), text.find('x') - 2);
  EXPECT_EQ(root.Children().begin()->Descendants().size(), std::size_t{kDepth - 2});
}

// A text of many megabytes, as an array's base64 left in the text, read whole.
TEST(XmlParser, LargeTextsAreReadWhole) {
  std::string large(std::size_t{20} << 20, 'A');
  for (std::size_t i = 0; i < large.size(); i += 77) large[i] = '\n';
  const std::optional<XmlDocument> document = ParseXml("<r><a>" + large + "</a><b/></r>");
  ASSERT_TRUE(document);
  ASSERT_EQ(document->Root().Descendants().size(), 2u);
  EXPECT_TRUE(document->Root().Descendants().front().Text() == large);
  EXPECT_EQ(document->Root().Descendants().back().Name(), "b");
}

// A CDATA section that ends at each place around the edges of the parser's buffers.
TEST(XmlParser, ACdataSectionEndingAtAnyPlaceIsReadWhole) {
  if (testing::RunsUnderWine()) {
    // Wine 8's XmlLite misses the end of a CDATA section that falls on the edge of its
    // buffer (here at 8171 and 8172 characters, and every 8188 after), and refuses the
    // document: a fault of Wine's, not ours.
    GTEST_SKIP() << "Wine's XmlLite misses a CDATA end on its buffer's edge";
  }
  for (std::size_t length = 3000; length < 9000; ++length) {
    const std::string data(length, 'c');
    const std::optional<XmlDocument> document =
        ParseXml("<r><a><![CDATA[" + data + "]]></a><b>after</b></r>");
    ASSERT_TRUE(document) << length;
    ASSERT_EQ(Dump(document->Root()), "r (a \"" + data + "\", b \"after\")") << length;
  }
}

}  // namespace
}  // namespace xamu
