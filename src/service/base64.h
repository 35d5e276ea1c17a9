#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/memory_stream.h"

namespace xamu {

// Standard base64 with "=" padding and a CR LF after every 76 characters of output,
// at the very end too when the output length is a multiple of 76.
std::string EncodeBase64Lines(const TipoArregloByte& bytes);
// The length of that text for `count` bytes.
std::size_t Base64LinesSize(std::size_t count);
// The same, appended to `out` without a temporary.
void AppendBase64Lines(const TipoArregloByte& bytes, std::string& out);

// Decodes base64 on one line or wrapped (whitespace is ignored). ESOAPResponseError for
// any other character, or for padding that does not fit.
TipoArregloByte DecodeBase64(std::string_view text);
// The same, without the error: nothing for text that is not base64.
std::optional<TipoArregloByte> DecodeBase64IfValid(std::string_view text);
// Appends to `out` the bytes of the whole groups of four symbols that begin the text, with
// the line breaks between them, up to anything else; answers how much of the text they take.
// For text that comes in pieces: what is left is decoded with the next piece, or at the end.
std::size_t DecodeWholeGroups(std::string_view text, TipoArregloByte& out);

}  // namespace xamu
