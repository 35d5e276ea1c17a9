#pragma once

#include <optional>
#include <string>

#include "service/xml_tree.h"

namespace xamu {

// Parses an XML document in UTF-8, or in another encoding it declares or starts with
// (UTF-16 with a byte order mark or without). The text is taken over: the document may
// view it in place. Null when the text is not well-formed XML. A document type
// declaration is not followed: no entity of its own is replaced.
std::optional<XmlDocument> ParseXml(std::string text);

}  // namespace xamu
