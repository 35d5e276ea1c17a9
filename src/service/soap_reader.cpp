#include "service/soap_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/ascii_text.h"
#include "service/base64.h"
#include "service/errors.h"
#include "service/soap_writer.h"
#include "service/xml_parser.h"

namespace xamu {
namespace {

// The namespace the root's prefix is bound to: on the root itself, as it has no ancestors.
std::string_view NamespaceOfRoot(const XmlElement& root) {
  const std::string_view name = root.Name();
  const std::size_t colon = name.find(':');
  const std::string attribute =
      colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
  const XmlAttribute* declared = root.Attribute(attribute);
  return declared != nullptr ? declared->value : std::string_view();
}

// Whether the text refers to the character 0 ("&#0;", "&#x00;"), which XML does not allow
// and which would cut a name short where it is read.
bool RefersToNul(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos;
       at = text.find("&#", at + 2)) {
    std::size_t digit = at + 2;
    if (digit < text.size() && (text[digit] == 'x' || text[digit] == 'X')) ++digit;
    std::size_t end = digit;
    while (end < text.size() && text[end] == '0') ++end;
    if (end > digit && end < text.size() && text[end] == ';') return true;
  }
  return false;
}

const XmlElement* FirstChild(const XmlElement& parent) {
  const XmlChildren children = parent.Children();
  return children.empty() ? nullptr : &*children.begin();
}

const XmlElement* ChildByLocalName(const XmlElement* parent, std::string_view name) {
  if (parent == nullptr) return nullptr;
  for (const XmlElement& child : parent->Children()) {
    if (child.LocalName() == name) return &child;
  }
  return nullptr;
}

bool IsNil(const XmlElement& element) {
  for (const XmlAttribute& a : element.Attributes()) {
    if ((a.name == "nil" || a.name.ends_with(":nil")) && (a.value == "true" || a.value == "1")) {
      return true;
    }
  }
  return false;
}

[[noreturn]] void BadValue(const XmlElement& element) {
  throw ESOAPResponseError("Invalid value '" + std::string(element.Text()) + "' for " +
                           std::string(element.LocalName()));
}

template <typename Integer>
Integer IntegerOf(const XmlElement& element) {
  if (IsNil(element)) return 0;
  const std::string_view text = platform::TrimWhitespace(element.Text());
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max()) {
    BadValue(element);
  }
  return static_cast<Integer>(value);
}

bool BooleanOf(const XmlElement& element) {
  if (IsNil(element)) return false;
  const std::string_view text = platform::TrimWhitespace(element.Text());
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  BadValue(element);
}

double DoubleOf(const XmlElement& element) {
  if (IsNil(element)) return 0;
  std::string_view text = platform::TrimWhitespace(element.Text());
  if (text == "INF") return std::numeric_limits<double>::infinity();
  if (text == "-INF") return -std::numeric_limits<double>::infinity();
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) BadValue(element);
  return value;
}

std::string StringOf(const XmlElement& element) {
  return IsNil(element) ? std::string() : std::string(element.Text());
}

XmlDocument ParseAnswer(std::string xml) {
  // The tree takes 56 bytes for each element and 32 for each attribute, and the index of ids
  // some 64 for each id: many times their text when they are small. Estimated at 64 for
  // each '<' and 96 for each '=' before anything is parsed, it may take 24 MiB and once more
  // the text. With the arrays' budget and the text itself, an answer holds at most 64 MiB
  // and four times its size. (On Linux, pugixml's own document, about as large, is held
  // beside the tree while the tree is made: no array is read yet then, and the bound holds.)
  const std::size_t markup =
      64 * platform::Occurrences(xml, '<') + 96 * platform::Occurrences(xml, '=');
  if (markup > (std::size_t{24} << 20) + xml.size()) {
    throw ESOAPResponseError("The answer has more markup than its size justifies");
  }
  // pugixml takes "&#0;" and ends the text there: a file name would lose its tail. Refused
  // before any parser sees it, alike on every system.
  if (RefersToNul(xml)) {
    throw ESOAPResponseError("Invalid SOAP Response: a character reference to NUL");
  }
  std::optional<XmlDocument> parsed = ParseXml(std::move(xml));
  if (!parsed) throw ESOAPResponseError("Invalid SOAP Response");
  return std::move(*parsed);
}

}  // namespace

SoapMessage::SoapMessage(SoapAnswer answer)
    : received_(std::move(answer.Head())),
      received_cut_(answer.Received() > received_.size()),
      arrays_(std::move(answer.Arrays())),
      budget_((std::size_t{40} << 20) + 2 * answer.Received()),
      document_(ParseAnswer(std::move(answer.Text()))) {
  const XmlElement& envelope = document_.Root();
  // The arrays are found by their places in the text; a parser that had converted it into
  // another would lose them.
  if (!arrays_.empty() && envelope.Offset() == std::string::npos) {
    throw ESOAPResponseError("Invalid SOAP Response");
  }
  const std::string_view ns = NamespaceOfRoot(envelope);
  if (envelope.LocalName() != "Envelope" || ns != kSoapEnvelopeNs) {
    throw ESOAPResponseError(std::string("DocumentElement ") + kSoapEnvelopeNs +
                             ":Envelope expected, " + std::string(ns) + ":" +
                             std::string(envelope.LocalName()) + " found");
  }
  body_ = ChildByLocalName(&envelope, "Body");
  if (body_ == nullptr) throw ESOAPResponseError("Invalid SOAP Response");
  // References are resolved before anything is read, a fault's text included; the first
  // element of an id is the one it names.
  for (const XmlElement& element : body_->Descendants()) {
    if (const XmlAttribute* id = element.Attribute("id")) ids_.emplace(id->value, &element);
  }
  operation_ = FirstChild(*body_);
  if (operation_ != nullptr && operation_->LocalName() == "Fault") {
    const XmlElement* faultstring = Dereference(ChildByLocalName(operation_, "faultstring"));
    throw ERemotableException(faultstring != nullptr ? std::string(faultstring->Text()) : "");
  }
}

std::string SoapMessage::OperationName() const {
  return operation_ != nullptr ? std::string(operation_->LocalName()) : std::string();
}

const XmlElement* SoapMessage::Dereference(const XmlElement* element) const {
  // A chain of references is followed a bounded number of times, so a cycle cannot loop.
  for (int hops = 0; element != nullptr && hops < 8; ++hops) {
    const XmlAttribute* href = element->Attribute("href");
    if (href == nullptr || !href->value.starts_with('#')) return element;
    const auto target = ids_.find(href->value.substr(1));
    if (target == ids_.end()) {
      throw ESOAPResponseError("Unresolved reference " + std::string(href->value));
    }
    element = target->second;
  }
  if (element != nullptr && element->Attribute("href") != nullptr) {
    throw ESOAPResponseError("Too many references");
  }
  return element;
}

const XmlElement* SoapMessage::Parameter(std::string_view name) const {
  return Dereference(ChildByLocalName(operation_, name));
}

const XmlElement& SoapMessage::Result() const {
  if (operation_ != nullptr) {
    const XmlChildren children = operation_->Children();
    // A reference always leads somewhere or throws: the result is never null.
    if (!children.empty() && std::next(children.begin()) == children.end()) {
      return *Dereference(&*children.begin());
    }
    for (const XmlElement& child : children) {
      if (platform::EqualsIgnoringCase(child.LocalName(), "Result") ||
          platform::EqualsIgnoringCase(child.LocalName(), "Return")) {
        return *Dereference(&child);
      }
    }
  }
  // The bytes that arrived, not the parsed text: that lost its arrays' base64 as it came.
  throw ESOAPResponseError(
      "SOAP Response Packet: element matching function return not found, received \"" + received_ +
      (received_cut_ ? "..." : "") + "\"");
}

bool SoapMessage::ResultBoolean() const {
  return BooleanOf(Result());
}

void SoapMessage::Read(std::string_view name, std::int16_t& value) const {
  if (const XmlElement* e = Parameter(name)) value = IntegerOf<std::int16_t>(*e);
}
void SoapMessage::Read(std::string_view name, std::int32_t& value) const {
  if (const XmlElement* e = Parameter(name)) value = IntegerOf<std::int32_t>(*e);
}
void SoapMessage::Read(std::string_view name, std::uint8_t& value) const {
  if (const XmlElement* e = Parameter(name)) value = IntegerOf<std::uint8_t>(*e);
}
void SoapMessage::Read(std::string_view name, bool& value) const {
  if (const XmlElement* e = Parameter(name)) value = BooleanOf(*e);
}
void SoapMessage::Read(std::string_view name, double& value) const {
  if (const XmlElement* e = Parameter(name)) value = DoubleOf(*e);
}
void SoapMessage::Read(std::string_view name, std::string& value) const {
  if (const XmlElement* e = Parameter(name)) value = StringOf(*e);
}

TipoArregloByte* SoapMessage::Decoded(const XmlElement& element) const {
  const auto found = arrays_.find(element.Offset());
  return found == arrays_.end() ? nullptr : &found->second;
}

TipoArregloByte SoapMessage::Bytes(const XmlElement& element) const {
  if (IsNil(element)) return {};
  TipoArregloByte* const decoded = Decoded(element);
  const std::string_view text = element.Text();
  // Charged before anything is decoded, from the text's length (3 bytes per 4 characters).
  const std::size_t size = decoded != nullptr ? decoded->size() : text.size() / 4 * 3;
  if (size > budget_ - std::min(spent_, budget_)) {
    throw ESOAPResponseError("The answer's data is larger than the answer can hold");
  }
  spent_ += size;
  // Only an element that references can reach (one with an id) is kept for the next one.
  const bool shared = element.Attribute("id") != nullptr;
  if (decoded != nullptr) return shared ? *decoded : std::move(*decoded);
  if (!shared) return DecodeBase64(text);
  auto [cached, fresh] = decoded_.try_emplace(&element);
  if (fresh) cached->second = DecodeBase64(text);
  return cached->second;
}

void SoapMessage::Read(std::string_view name, TipoArregloByte& value) const {
  if (const XmlElement* e = Parameter(name)) value = Bytes(*e);
}

void SoapMessage::Read(std::string_view name, TipoArregloSmallInt& value) const {
  const XmlElement* array = Parameter(name);
  if (array == nullptr) return;
  value.clear();
  for (const XmlElement& item : array->Children()) {
    value.push_back(IntegerOf<std::int16_t>(*Dereference(&item)));
  }
}

void SoapMessage::Read(std::string_view name, SincronizacionArchivoInformacion& value) const {
  const XmlElement* array = Parameter(name);
  if (array == nullptr) return;
  value.clear();
  for (const XmlElement& item : array->Children()) {
    const XmlElement& entry = *Dereference(&item);
    Archivo1Sincronizacion e;
    const auto field = [&](std::string_view field_name) {
      return Dereference(ChildByLocalName(&entry, field_name));
    };
    if (const XmlElement* n = field("IDObjeto")) e.IDObjeto = IntegerOf<std::int16_t>(*n);
    if (const XmlElement* n = field("Nombre")) e.Nombre = StringOf(*n);
    if (const XmlElement* n = field("Longitud")) e.Longitud = IntegerOf<std::int32_t>(*n);
    if (const XmlElement* n = field("Fecha")) e.Fecha = DoubleOf(*n);
    if (const XmlElement* n = field("Datos")) e.Datos = Bytes(*n);
    value.push_back(std::move(e));
  }
}

}  // namespace xamu
