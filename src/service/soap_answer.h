#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "encoding/memory_stream.h"

namespace xamu {

// A SOAP message taken in as it arrives. The text of each element whose start tag declares
// the type base64Binary is decoded as it comes and left out of the text, so that an answer
// of megabytes is decoded while the rest of it is still on its way, and its base64 is
// neither held nor parsed as XML. Whatever is not plainly such an element (text that is not
// base64, a child element, a comment or CDATA from there on, an encoding other than UTF-8)
// stays in the text, to be read from there; what had been decoded of it is put back encoded
// again, the same symbols with other line breaks.
// How much of an answer an error shows.
inline constexpr std::size_t kShownAnswer = std::size_t{64} << 10;

class SoapAnswer {
 public:
  static SoapAnswer Of(std::string_view whole);

  // The length the answer announced: its text is not grown as it comes, and an array is
  // given at its start the room the rest of the answer could fill.
  void Reserve(std::size_t length);
  void Append(std::string_view bytes);
  // Every byte appended, the decoded ones included.
  std::size_t Received() const { return received_; }

  // The first bytes that arrived, as they arrived (at most kShownAnswer of them): what an
  // error about the answer shows. Its holder may take them.
  std::string& Head() { return head_; }

  // The text, without the arrays' base64; an array still open is put back.
  std::string& Text();
  // Each array under the offset, in that text, of its element's name.
  std::unordered_map<std::size_t, TipoArregloByte>& Arrays() { return arrays_; }

 private:
  void Scan();
  bool ScanTag();  // false while the tag has not fully come
  void StartArray(std::size_t start, std::size_t name);
  void DecodeArraySoFar();
  void EndArray(std::size_t end);
  void PutArrayBack();

  std::string head_;
  std::string text_;
  std::unordered_map<std::size_t, TipoArregloByte> arrays_;
  std::size_t received_ = 0;
  std::size_t announced_ = 0;
  std::size_t scanned_ = 0;  // where the scan goes on; inside a tag, its '<'
  bool in_tag_ = false;
  std::size_t tag_scanned_ = 0;  // how far the current tag has been searched for its end
  char quote_ = 0;               // the quote open there, if any
  std::size_t array_start_ = std::string::npos;  // what is left of an array's text
  std::size_t array_name_ = 0;
  TipoArregloByte array_;         // its bytes so far
  std::size_t array_mapped_ = 0;  // how much of its room has its pages
  bool given_up_ = false;         // from here on, the text stays as it comes
};

}  // namespace xamu
