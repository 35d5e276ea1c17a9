#include "service/xml_parser.h"

#include <functional>
#include <memory>

#include <pugixml.hpp>

namespace xamu {
namespace {

// Walks pugixml's document into the tree. pugixml's own document is let go as soon as the
// tree is made, before any array of the answer is read: the two are held together only
// while the one is copied into the other.
class Copier {
 public:
  Copier(XmlTreeBuilder& builder, std::string_view source) : builder_(builder), source_(source) {}

  void Copy(pugi::xml_node root) {
    std::size_t elements = 0;
    std::size_t attributes = 0;
    const auto count = [&](pugi::xml_node n) {
      ++elements;
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) ++attributes;
    };
    Walk(root, count, [] {});
    builder_.Reserve(elements, attributes);
    const auto start = [&](pugi::xml_node n) {
      builder_.StartElement(View(n.name()), OffsetOf(n.name()));
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        builder_.AddAttribute(View(a.name()), View(a.value()));
      }
      for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
          builder_.AddText(View(c.value()));
        }
      }
    };
    Walk(root, start, [&] { builder_.EndElement(); });
  }

  // Whether the text is where pugixml read it in place, rather than in its copy of a text
  // in another encoding.
  bool InSource(const char* text) const {
    const std::less<const char*> before;
    return !before(text, source_.data()) && before(text, source_.data() + source_.size());
  }

 private:
  // Calls `start` for each element under `root` and `root` itself in document order, and
  // `end` after each one's descendants; by a loop, not by recursion, however deep they nest.
  template <typename Start, typename End>
  static void Walk(pugi::xml_node root, Start start, End end) {
    pugi::xml_node n = root;
    for (;;) {
      start(n);
      pugi::xml_node child = FirstElement(n.first_child());
      if (child) {
        n = child;
        continue;
      }
      // No child: this one ends, and so does each ancestor whose last element it was.
      for (;;) {
        end();
        if (n == root) return;
        if (pugi::xml_node next = FirstElement(n.next_sibling())) {
          n = next;
          break;
        }
        n = n.parent();
      }
    }
  }

  static pugi::xml_node FirstElement(pugi::xml_node from) {
    while (from && from.type() != pugi::node_element) from = from.next_sibling();
    return from;
  }

  // Texts parsed in place are viewed there; pugixml puts a text it converted from another
  // encoding in its own document, which goes away.
  std::string_view View(const char* text) const {
    return InSource(text) ? std::string_view(text) : builder_.Keep(text);
  }

  std::size_t OffsetOf(const char* name) const {
    return InSource(name) ? static_cast<std::size_t>(name - source_.data()) : std::string::npos;
  }

  XmlTreeBuilder& builder_;
  std::string_view source_;
};

}  // namespace

std::optional<XmlDocument> ParseXml(std::string text) {
  // Parsed in place: the text is not copied, which matters for answers of many megabytes.
  auto source = std::make_unique<std::string>(std::move(text));
  XmlTreeBuilder builder;
  bool in_place = false;
  {
    pugi::xml_document parsed;
    if (!parsed.load_buffer_inplace(source->data(), source->size())) return std::nullopt;
    const pugi::xml_node root = parsed.document_element();
    if (!root) return std::nullopt;
    Copier copier(builder, *source);
    copier.Copy(root);
    in_place = copier.InSource(root.name());
  }
  // A text converted from another encoding was copied into the tree; its source is no more
  // use.
  if (in_place) builder.HoldSource(std::move(source));
  return builder.Finish();
}

}  // namespace xamu
