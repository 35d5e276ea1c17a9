#include "service/soap_answer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/ascii_text.h"
#include "platform/process_memory.h"
#include "service/base64.h"

namespace xamu {
namespace {

constexpr auto npos = std::string::npos;

// Taken in pieces of this size at most, so that the text never holds more than one of an
// array's, however much comes at once.
constexpr std::size_t kPiece = std::size_t{64} << 10;

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view LocalPart(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == npos ? name : name.substr(colon + 1);
}

// Calls `each(name, value)` for the attributes of a tag's text (between "<" and ">", the
// element's or target's name first); false when they do not read as attributes.
template <typename Each>
bool ForEachAttribute(std::string_view tag, Each each) {
  std::size_t i = 0;
  const auto skip_spaces = [&] {
    while (i < tag.size() && IsXmlSpace(tag[i])) ++i;
  };
  while (i < tag.size() && !IsXmlSpace(tag[i])) ++i;
  for (;;) {
    skip_spaces();
    if (i == tag.size()) return true;
    const std::size_t name_start = i;
    while (i < tag.size() && tag[i] != '=' && !IsXmlSpace(tag[i])) ++i;
    const std::string_view name = tag.substr(name_start, i - name_start);
    skip_spaces();
    if (i == tag.size() || tag[i] != '=') return false;
    ++i;
    skip_spaces();
    if (i == tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
    const std::size_t value_end = tag.find(tag[i], i + 1);
    if (value_end == npos) return false;
    each(name, tag.substr(i + 1, value_end - i - 1));
    i = value_end + 1;
  }
}

bool DeclaresBase64(std::string_view start_tag) {
  bool base64 = false;
  const bool read = ForEachAttribute(start_tag, [&](std::string_view name, std::string_view value) {
    if (LocalPart(name) == "type" && LocalPart(value) == "base64Binary") base64 = true;
  });
  return read && base64;
}

// The parser converts any other encoding into a text of its own, where the arrays' places
// would be lost.
bool DeclaresUtf8OrNothing(std::string_view declaration) {
  bool utf8 = true;
  const bool read =
      ForEachAttribute(declaration, [&](std::string_view name, std::string_view value) {
        if (name == "encoding" && !platform::EqualsIgnoringCase(value, "utf-8")) utf8 = false;
      });
  return read && utf8;
}

}  // namespace

SoapAnswer SoapAnswer::Of(std::string_view whole) {
  SoapAnswer answer;
  answer.Reserve(whole.size());
  answer.Append(whole);
  return answer;
}

std::string& SoapAnswer::Text() {
  if (array_start_ != npos) PutArrayBack();
  return text_;
}

void SoapAnswer::Reserve(std::size_t length) {
  announced_ = length;
  text_.reserve(length);
  platform::PreferHugePages(text_.data(), length);
}

void SoapAnswer::Append(std::string_view bytes) {
  if (head_.size() < kShownAnswer) {
    head_.append(bytes.substr(0, kShownAnswer - head_.size()));
  }
  while (!bytes.empty()) {
    const std::size_t n = given_up_ ? bytes.size() : std::min(bytes.size(), kPiece);
    received_ += n;
    text_.append(bytes.data(), n);
    bytes.remove_prefix(n);
    Scan();
  }
}

void SoapAnswer::Scan() {
  // UTF-16 or UTF-32, with a byte order mark or without, is left whole.
  if (scanned_ == 0 && !in_tag_ && !given_up_) {
    if (text_.size() < 2) return;
    const char first = text_[0];
    given_up_ = first == '\0' || text_[1] == '\0' || first == '\xFE' || first == '\xFF';
  }
  while (!given_up_) {
    if (in_tag_) {
      if (!ScanTag()) return;
      continue;
    }
    const char* const data = text_.data();
    const void* lt = std::memchr(data + scanned_, '<', text_.size() - scanned_);
    if (lt == nullptr) {
      if (array_start_ != npos) DecodeArraySoFar();
      scanned_ = text_.size();
      return;
    }
    scanned_ = static_cast<std::size_t>(static_cast<const char*>(lt) - data);
    in_tag_ = true;
    tag_scanned_ = scanned_ + 1;
    quote_ = 0;
  }
}

bool SoapAnswer::ScanTag() {
  const std::size_t lt = scanned_;
  const std::size_t size = text_.size();
  if (lt + 1 >= size) return false;
  const char kind = text_[lt + 1];
  if (array_start_ != npos) {
    // An array's text ends at its element's end tag; anything else inside leaves it as text.
    if (kind == '/') {
      EndArray(lt);
    } else {
      PutArrayBack();
    }
    return true;
  }
  if (kind == '!') {  // a comment, CDATA or a document type: the parser's alone
    given_up_ = true;
    return false;
  }
  const char* const data = text_.data();
  std::size_t end = tag_scanned_;
  if (kind == '?') {
    end = text_.find("?>", std::max(end, lt + 2));
    if (end == npos) {
      tag_scanned_ = size - 1;
      return false;
    }
    if (!DeclaresUtf8OrNothing(std::string_view(data + lt + 2, end - lt - 2))) {
      given_up_ = true;
      return false;
    }
    ++end;
  } else {
    // The '>' that ends the tag, past any quoted value that holds one.
    while (end < size && (quote_ != 0 || data[end] != '>')) {
      if (quote_ != 0) {
        const void* q = std::memchr(data + end, quote_, size - end);
        end = q == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(q) - data);
        if (q != nullptr) quote_ = 0;
      } else if (data[end] == '"' || data[end] == '\'') {
        quote_ = data[end];
      }
      if (end < size) ++end;
    }
    tag_scanned_ = end;
    if (end == size) return false;
    const std::string_view tag(data + lt + 1, end - lt - 1);
    if (kind != '/' && !tag.ends_with('/') && DeclaresBase64(tag)) StartArray(end + 1, lt + 1);
  }
  scanned_ = end + 1;
  in_tag_ = false;
  return true;
}

void SoapAnswer::StartArray(std::size_t start, std::size_t name) {
  array_start_ = start;
  array_name_ = name;
  array_ = {};
  array_mapped_ = 0;
  // Decoded as it comes, the array's size is known only at its end: it is given the room of
  // the rest of the answer, which it fills in place (pages untouched cost nothing).
  const std::size_t seen_before = received_ - (text_.size() - start);
  if (announced_ > seen_before) {
    const std::size_t room = (announced_ - seen_before) / 4 * 3 + 3;
    array_.reserve(room);
    platform::PreferHugePages(array_.data(), room);
  }
}

// The whole groups come out of the text as they arrive; a piece of a group waits for the
// rest.
void SoapAnswer::DecodeArraySoFar() {
  // The room's pages are mapped a stretch ahead of the bytes, in one call each instead of a
  // fault for each page; never more than a mebibyte beyond what the text so far could fill.
  const std::size_t coming = array_.size() + (text_.size() - array_start_) / 4 * 3 + 3;
  if (array_.capacity() >= platform::kOwnMappingFrom && coming > array_mapped_ &&
      coming <= array_.capacity()) {
    const std::size_t ahead = std::clamp(array_mapped_, kPiece, std::size_t{1} << 20);
    const std::size_t upto = std::min(array_.capacity(), coming + ahead);
    platform::MapPagesNow(array_.data() + array_mapped_, upto - array_mapped_);
    array_mapped_ = upto;
  }
  const std::size_t taken = DecodeWholeGroups(std::string_view(text_).substr(array_start_), array_);
  text_.erase(array_start_, taken);
}

void SoapAnswer::EndArray(std::size_t end) {
  std::optional<TipoArregloByte> rest =
      DecodeBase64IfValid(std::string_view(text_).substr(array_start_, end - array_start_));
  if (!rest) {  // not base64 after all: the text stays, to be read as it is
    PutArrayBack();
    return;
  }
  array_.insert(array_.end(), rest->begin(), rest->end());
  // Room much larger than the array is given back, at the cost of a copy much smaller than
  // the room.
  if (array_.capacity() - array_.size() > 4 * array_.size() + (std::size_t{1} << 20)) {
    array_.shrink_to_fit();
  }
  arrays_.emplace(array_name_, std::move(array_));
  text_.erase(array_start_, end - array_start_);
  scanned_ = array_start_;
  tag_scanned_ = array_start_ + 1;
  array_start_ = npos;
}

// Whole groups decoded are put back as the symbols they came as; only line breaks differ.
void SoapAnswer::PutArrayBack() {
  const std::string symbols = EncodeBase64Lines(array_);
  text_.insert(array_start_, symbols);
  scanned_ += symbols.size();
  tag_scanned_ += symbols.size();
  array_start_ = npos;
  array_ = {};
}

}  // namespace xamu
