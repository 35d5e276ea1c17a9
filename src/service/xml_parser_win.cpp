#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/ascii_text.h"
#include "service/xml_parser.h"
#include "service/xml_start_tags.h"

namespace xamu {
namespace {

// The bytes as a stream, read where they are: the system's streams over memory
// (SHCreateMemStream, CreateStreamOnHGlobal) would copy an answer of many megabytes first.
// It lives on the parser's stack and outlives every reference the reader takes.
class ByteStream final : public ISequentialStream {
 public:
  explicit ByteStream(std::string_view bytes) : bytes_(bytes) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == __uuidof(IUnknown) || id == __uuidof(ISequentialStream)) {
      *object = static_cast<ISequentialStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG wanted, ULONG* read) override {
    const ULONG count = static_cast<ULONG>(std::min<std::size_t>(wanted, bytes_.size() - at_));
    std::memcpy(into, bytes_.data() + at_, count);
    at_ += count;
    if (read != nullptr) *read = count;
    return count == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  ULONG references_ = 1;
};

struct ReleaseCom {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComHeld = std::unique_ptr<Interface, ReleaseCom>;

// The encoding of UTF-16 without a byte order mark, which XmlLite is not bound to recognize:
// told as pugixml guesses it, by the byte order of the first character, '<'.
const WCHAR* Utf16Guessed(std::string_view text) {
  if (text.size() < 2) return nullptr;
  if (text[0] == '<' && text[1] == '\0') return L"UTF-16";
  if (text[0] == '\0' && text[1] == '<') return L"UTF-16BE";
  return nullptr;
}

class Reader {
 public:
  Reader(std::string_view text, XmlTreeBuilder& builder)
      : text_(text), builder_(builder), tags_(text) {}

  // False when the text is not well-formed XML, or XmlLite cannot be used.
  bool Read() {
    IXmlReader* created = nullptr;
    if (FAILED(
            CreateXmlReader(__uuidof(IXmlReader), reinterpret_cast<void**>(&created), nullptr))) {
      return false;
    }
    const ComHeld<IXmlReader> reader(created);
    // Every start and end tag, comment, CDATA section and instruction begins with a '<', and
    // text lies between them, in one piece or in pieces split at references: a text has no
    // more nodes than twice its '<'s, its '&'s and one. Wine's XmlLite, at the end of a text
    // that leaves a node open, reports that node again and again; the count ends it.
    // Elements nest as deep as the text can hold them, as with pugixml (XmlLite stops at 256
    // unless told): the tree is made without recursion.
    // Counted as bytes whatever the encoding: each '<' or '&' has a byte of that value, so
    // the count is never short.
    const std::size_t signs = platform::Occurrences(text_, '<');
    nodes_left_ = 2 * signs + platform::Occurrences(text_, '&') + 1;
    const auto deepest = static_cast<LONG_PTR>(std::clamp<std::size_t>(signs, 1, INT_MAX));
    // A document type declaration is refused: its entities could make a small answer huge.
    if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetProperty(XmlReaderProperty_MaxElementDepth, deepest))) {
      return false;
    }
    ComHeld<IUnknown> input;
    if (const WCHAR* encoding = Utf16Guessed(text_)) {
      IUnknown* hinted = nullptr;
      if (FAILED(CreateXmlReaderInputWithEncodingName(&stream_, nullptr, encoding, TRUE, nullptr,
                                                      &hinted))) {
        return false;
      }
      input.reset(hinted);
    }
    if (FAILED(reader->SetInput(input ? input.get() : &stream_))) return false;
    XmlNodeType type;
    HRESULT read;
    while ((read = reader->Read(&type)) == S_OK) {
      if (nodes_left_-- == 0 || !Take(*reader, type)) return false;
    }
    return read == S_FALSE;
  }

 private:
  bool Take(IXmlReader& reader, XmlNodeType type) {
    const WCHAR* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_Element: {
        const bool empty = reader.IsEmptyElement();
        if (FAILED(reader.GetQualifiedName(&text, &length))) return false;
        const std::string_view name = Kept(text, length);
        builder_.StartElement(name, tags_.Next(name));
        HRESULT moved = reader.MoveToFirstAttribute();
        for (; moved == S_OK; moved = reader.MoveToNextAttribute()) {
          if (FAILED(reader.GetQualifiedName(&text, &length))) return false;
          const std::string_view attribute = Kept(text, length);
          if (FAILED(reader.GetValue(&text, &length))) return false;
          builder_.AddAttribute(attribute, Kept(text, length));
        }
        if (FAILED(moved) || FAILED(reader.MoveToElement())) return false;
        if (empty) builder_.EndElement();
        return true;
      }
      case XmlNodeType_EndElement:
        builder_.EndElement();
        return true;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
        if (FAILED(reader.GetValue(&text, &length))) return false;
        builder_.AddText(Kept(text, length));
        return true;
      default:  // white space alone, comments, processing instructions, the declaration
        return true;
    }
  }

  // XmlLite's UTF-16 text, converted straight into the tree: a value of many megabytes is
  // held once more, not twice.
  std::string_view Kept(const WCHAR* text, UINT length) {
    const int wide = static_cast<int>(std::min<UINT>(length, INT_MAX));
    if (wide == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, wide, nullptr, 0, nullptr, nullptr);
    char* const room = builder_.Room(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, wide, room, size, nullptr, nullptr);
    return {room, static_cast<std::size_t>(size)};
  }

  std::string_view text_;
  XmlTreeBuilder& builder_;
  XmlStartTags tags_;
  ByteStream stream_{text_};
  std::size_t nodes_left_ = 0;
};

}  // namespace

std::optional<XmlDocument> ParseXml(std::string text) {
  // Every text of the tree is converted into the tree: the source is let go once read.
  XmlTreeBuilder builder;
  if (!Reader(text, builder).Read()) return std::nullopt;
  return builder.Finish();
}

}  // namespace xamu
