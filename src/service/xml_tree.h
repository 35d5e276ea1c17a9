#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xamu {

// An attribute as written: its name with its prefix ("xsi:type", "xmlns:soap"), its value
// with references replaced and white space normalized as XML does.
struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

class XmlElement;

// The child elements of an element, in order.
class XmlChildren {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlElement;
    using difference_type = std::ptrdiff_t;
    using pointer = const XmlElement*;
    using reference = const XmlElement&;

    iterator() = default;
    explicit iterator(const XmlElement* at) : at_(at) {}
    reference operator*() const { return *at_; }
    pointer operator->() const { return at_; }
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    const XmlElement* at_ = nullptr;
  };

  XmlChildren(const XmlElement* first, const XmlElement* end) : first_(first), end_(end) {}
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(end_); }
  bool empty() const { return first_ == end_; }

 private:
  const XmlElement* first_;
  const XmlElement* end_;
};

// An element of a parsed document. The document lays its elements out in document order,
// each followed by its descendants, and holds every text they view: an element is valid
// while its document lives, wherever the document is moved.
class XmlElement {
 public:
  // As written, prefix included ("soap:Envelope").
  std::string_view Name() const { return name_; }
  // Without the prefix ("Envelope").
  std::string_view LocalName() const;
  // Its own character data, without its children's: its text and CDATA sections joined in
  // order, references replaced and line ends normalized. Text that is white space alone is
  // left out, as between elements.
  std::string_view Text() const { return text_; }
  std::span<const XmlAttribute> Attributes() const { return {attributes_, attribute_count_}; }
  // The attribute of that name as written, prefix included; null when there is none.
  const XmlAttribute* Attribute(std::string_view name) const;
  XmlChildren Children() const { return {this + 1, this + 1 + descendants_}; }
  // All the elements inside it, in document order.
  std::span<const XmlElement> Descendants() const { return {this + 1, descendants_}; }
  // Where its name begins in the text parsed, just after its '<'; npos when the parser read
  // the text as another one (another encoding), where places in the bytes are lost.
  std::size_t Offset() const { return offset_; }

 private:
  friend class XmlTreeBuilder;

  // The layout is what a large answer costs per element (56 bytes): views, and counts
  // rather than links.
  std::string_view name_;
  std::string_view text_;
  std::size_t offset_ = std::string::npos;
  const XmlAttribute* attributes_ = nullptr;
  std::uint32_t attribute_count_ = 0;
  std::uint32_t descendants_ = 0;
};

inline XmlChildren::iterator& XmlChildren::iterator::operator++() {
  at_ += 1 + at_->Descendants().size();
  return *this;
}

// Copies of texts at addresses that never move, in blocks.
class StringArena {
 public:
  // Room for `size` characters, for the caller to fill.
  char* Allocate(std::size_t size);
  std::string_view Keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
};

// A parsed XML document: its root element and what that views.
class XmlDocument {
 public:
  const XmlElement& Root() const { return elements_.front(); }

 private:
  friend class XmlTreeBuilder;
  XmlDocument() = default;

  std::unique_ptr<std::string> source_;  // the text parsed in place, if it was
  StringArena strings_;
  std::vector<XmlElement> elements_;  // never empty
  std::vector<XmlAttribute> attributes_;
};

// What a parser fills, in document order. Every text handed in must outlive the document:
// a view of the text given to HoldSource, one kept by Keep, or one written in Room.
class XmlTreeBuilder {
 public:
  // Room for so many, when the parser knows them beforehand: the tree is then not copied
  // as it grows.
  void Reserve(std::size_t elements, std::size_t attributes);
  // The text the parser reads in place, held by the document at the same address.
  void HoldSource(std::unique_ptr<std::string> source);
  std::string_view Keep(std::string_view text) { return document_.strings_.Keep(text); }
  // Room in the document for a text the parser writes there itself.
  char* Room(std::size_t size) { return document_.strings_.Allocate(size); }

  void StartElement(std::string_view name, std::size_t offset);
  // An attribute of the element last started, before its content.
  void AddAttribute(std::string_view name, std::string_view value);
  // Character data of the element open; outside the root, nothing.
  void AddText(std::string_view text);
  void EndElement();

  // The document; null when it has no root, a second root, an element left open, or more
  // elements or attributes than 32 bits count.
  std::optional<XmlDocument> Finish();

 private:
  struct Open {
    std::size_t element;
    std::string joined;  // its text so far, once it comes in more than one piece
  };

  XmlDocument document_;
  std::vector<Open> open_;
  std::vector<std::uint32_t> first_attribute_;  // of each element, until Finish
  bool broken_ = false;
};

}  // namespace xamu
