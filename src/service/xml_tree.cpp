#include "service/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace xamu {
namespace {

// Small texts share blocks of this size; a text of a quarter of it or more gets a block of
// its own, so that no block is wasted by more than a quarter.
constexpr std::size_t kBlock = std::size_t{64} << 10;

constexpr std::size_t kMostCounted = std::numeric_limits<std::uint32_t>::max();

static_assert(sizeof(void*) != 8 || sizeof(XmlElement) == 56,
              "what an element costs, in xml_tree.h");

}  // namespace

std::string_view XmlElement::LocalName() const {
  const std::size_t colon = name_.find(':');
  return colon == std::string_view::npos ? name_ : name_.substr(colon + 1);
}

const XmlAttribute* XmlElement::Attribute(std::string_view name) const {
  for (const XmlAttribute& a : Attributes()) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

char* StringArena::Allocate(std::size_t size) {
  if (size >= kBlock / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    return blocks_.back().get();
  }
  if (size > left_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
    free_ = blocks_.back().get();
    left_ = kBlock;
  }
  char* const at = free_;
  free_ += size;
  left_ -= size;
  return at;
}

std::string_view StringArena::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* const at = Allocate(text.size());
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

void XmlTreeBuilder::Reserve(std::size_t elements, std::size_t attributes) {
  document_.elements_.reserve(elements);
  first_attribute_.reserve(elements);
  document_.attributes_.reserve(attributes);
}

void XmlTreeBuilder::HoldSource(std::unique_ptr<std::string> source) {
  document_.source_ = std::move(source);
}

void XmlTreeBuilder::StartElement(std::string_view name, std::size_t offset) {
  std::vector<XmlElement>& elements = document_.elements_;
  if ((open_.empty() && !elements.empty()) || elements.size() >= kMostCounted) {
    broken_ = true;
    return;
  }
  XmlElement& element = elements.emplace_back();
  element.name_ = name;
  element.offset_ = offset;
  first_attribute_.push_back(static_cast<std::uint32_t>(document_.attributes_.size()));
  open_.push_back({elements.size() - 1, {}});
}

void XmlTreeBuilder::AddAttribute(std::string_view name, std::string_view value) {
  std::vector<XmlAttribute>& attributes = document_.attributes_;
  if (open_.empty() || broken_ || attributes.size() >= kMostCounted) {
    broken_ = true;
    return;
  }
  attributes.push_back({name, value});
  ++document_.elements_[open_.back().element].attribute_count_;
}

void XmlTreeBuilder::AddText(std::string_view text) {
  if (open_.empty() || broken_) return;
  Open& open = open_.back();
  XmlElement& element = document_.elements_[open.element];
  // The first piece is viewed where it is; only an element whose text comes in pieces (split
  // by a comment or a CDATA section) is copied, once, when it ends.
  if (element.text_.empty()) {
    element.text_ = text;
    return;
  }
  if (open.joined.empty()) open.joined = element.text_;
  open.joined += text;
}

void XmlTreeBuilder::EndElement() {
  if (open_.empty() || broken_) {
    broken_ = true;
    return;
  }
  Open& open = open_.back();
  XmlElement& element = document_.elements_[open.element];
  if (!open.joined.empty()) element.text_ = Keep(open.joined);
  element.descendants_ = static_cast<std::uint32_t>(document_.elements_.size() - open.element - 1);
  open_.pop_back();
}

std::optional<XmlDocument> XmlTreeBuilder::Finish() {
  if (broken_ || !open_.empty() || document_.elements_.empty()) return std::nullopt;
  // Only now that the attributes no longer move can the elements point at theirs.
  const XmlAttribute* const attributes = document_.attributes_.data();
  for (std::size_t i = 0; i < document_.elements_.size(); ++i) {
    document_.elements_[i].attributes_ = attributes + first_attribute_[i];
  }
  first_attribute_ = {};
  return std::move(document_);
}

}  // namespace xamu
