#include "service/xml_start_tags.h"

#include <cstring>
#include <string>

namespace xamu {
namespace {

constexpr auto npos = std::string_view::npos;

bool EndsName(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

}  // namespace

std::size_t XmlStartTags::Next(std::string_view name) {
  while (at_ < text_.size()) {
    const void* found = std::memchr(text_.data() + at_, '<', text_.size() - at_);
    if (found == nullptr) break;
    const std::size_t lt = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
    const std::string_view rest = text_.substr(lt + 1);
    // What a '<' opens other than a start tag ends at a mark of its own; none holds a '<'
    // that starts a tag. Text and attribute values hold no '<' at all.
    std::size_t end = 0;
    if (rest.starts_with('/')) {
      end = lt + 2;
    } else if (rest.starts_with('?')) {
      end = text_.find("?>", lt + 2);
    } else if (rest.starts_with("!--")) {
      end = text_.find("-->", lt + 4);
    } else if (rest.starts_with("![CDATA[")) {
      end = text_.find("]]>", lt + 9);
    } else if (rest.starts_with('!')) {
      break;  // a document type declaration, which the parsers are not given to follow
    } else if (rest.starts_with(name) && rest.size() > name.size() && EndsName(rest[name.size()])) {
      at_ = lt + 1 + name.size();
      return lt + 1;
    } else {
      break;
    }
    if (end == npos) break;
    at_ = end;
  }
  at_ = npos;
  return npos;
}

}  // namespace xamu
