/*
 * Checks XmlStartTags, which is built over a document's text and asked by Next for names in turn,
 * each answer being the place just after the '<' of that name's start tag, or npos. Each case runs
 * its names through one reader and compares all the places at once, so a case also shows how a
 * miss affects the names asked after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/xml_start_tags.h"

namespace xamu {
namespace {

constexpr auto npos = std::string::npos;

// The places found for the names in turn, each just after its '<'; npos for a name not
// found.
TEST(XmlStartTags, EachElementIsFoundPastWhatOnlyLooksLikeATag) {
  // For the first case, "<r><a/><b x='1'></b></r>" has its '<' at 0, 3 and 7, so the places are 1,
  // 4 and 8.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> names;
    std::vector<std::size_t> places;
  } cases[] = {
      {"nested and empty elements, end tags",
       "<r><a/><b x='1'></b></r>",
       {"r", "a", "b"},
       {1, 4, 8}},
      {"a declaration, comments, CDATA and instructions that hold tags",
       "<?xml version='1.0'?><!-- <a> --><r><![CDATA[<a>]]><?pi <a>?><a>x</a></r>",
       {"r", "a"},
       {34, 62}},
      {"names with prefixes, a tag across lines",
       "<s:E\n  xmlns:s='u'\n><s:B\t/></s:E>",
       {"s:E", "s:B"},
       {1, 21}},
      {"a name that only begins like the one read", "<r><ab/></r>", {"r", "a"}, {1, npos}},
      {"lost for good once lost", "<r><ab/><a/></r>", {"r", "a", "a"}, {1, npos, npos}},
      {"UTF-16", std::string("<\0r\0/\0>\0", 8), {"r"}, {npos}},
      {"a document type", "<!DOCTYPE r><r/>", {"r"}, {npos}},
      {"fewer tags than names", "<r/>", {"r", "a"}, {1, npos}},
      {"a comment never closed", "<r><!-- <a/>", {"r", "a"}, {1, npos}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlStartTags tags(c.text);
    std::vector<std::size_t> places;
    // The names go to the same reader in order, so after the miss on "a" in "<r><ab/><a/></r>" the
    // later "a" is npos too.
    for (const std::string& name : c.names) places.push_back(tags.Next(name));
    EXPECT_EQ(places, c.places);
  }
}

}  // namespace
}  // namespace xamu
