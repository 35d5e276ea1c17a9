#pragma once

#include <cstddef>
#include <string_view>

namespace xamu {

// Finds the places of elements in the bytes of a text that a parser has read, for a parser
// that tells its elements in document order but not where their start tags are in the
// bytes (XmlLite tells lines and columns of the text it decoded). Only elements are looked
// for: end tags, comments, CDATA sections and processing instructions are stepped over.
class XmlStartTags {
 public:
  explicit XmlStartTags(std::string_view text) : text_(text) {}

  // Where the name of the next element's start tag begins, just after its '<', given its
  // name as the parser read it; npos when the bytes there do not hold that name (a text in
  // another encoding), and for every element after that.
  std::size_t Next(std::string_view name);

 private:
  std::string_view text_;
  std::size_t at_ = 0;  // where the search goes on; npos once lost
};

}  // namespace xamu
