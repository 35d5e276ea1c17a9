/*
 * Converts between command-line values and the binary value stream the encoding library reads and
 * writes. VsEncode turns each kind:value argument into one TWriter call and prints the stream as
 * hex. VsDump reads a file or standard input and prints each value on its own line under its type
 * name, so a dump can be checked against an encode.
 */
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "commands.h"
#include "encoding/errors.h"
#include "encoding/reader.h"
#include "encoding/text_forms.h"
#include "encoding/writer.h"
#include "platform/text_encoding.h"

namespace xamu::tool {
namespace {

long double ParseFloat(const std::string& text) {
  char* end = nullptr;
  const long double value = std::strtold(text.c_str(), &end);
  // The whole text must be consumed, so "" or "1.5x" is refused.
  if (text.empty() || end != text.c_str() + text.size()) {
    throw UsageError("not a number: " + text);
  }
  return value;
}

template <typename Float>
std::string ShortestDecimal(Float value) {
  char text[64];
  // to_chars without a format gives the shortest text that reads back to the same value, so 0.1
  // prints as "0.1".
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// One value, as "name value" (or the name alone for values without a payload).
std::string DumpValue(TReader& reader) {
  // Each case consumes the value of the type it matches, which moves the reader on for the next
  // call from VsDump.
  const TValueType type = reader.NextValue();
  const std::string name(ValueTypeName(type));
  switch (type) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
      // The three integer widths share ReadInteger and differ only in the printed type name.
      return name + " " + std::to_string(reader.ReadInteger());
    case TValueType::vaInt64:
      return name + " " + std::to_string(reader.ReadInt64());
    case TValueType::vaExtended:
      return name + " " + ShortestDecimal(reader.ReadFloat());
    case TValueType::vaDouble:
      return name + " " + ShortestDecimal(reader.ReadDouble());
    case TValueType::vaCurrency:
      return name + " " + CurrencyToText(reader.ReadCurrency());
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
      // Strings of every stored kind come back as UTF-16; they print as quoted JSON strings in
      // UTF-8.
      return name + " " + JsonString(Utf16ToUtf8(reader.ReadString()));
    case TValueType::vaFalse:
    case TValueType::vaTrue:
      reader.ReadBoolean();
      return name;
    case TValueType::vaList:
    case TValueType::vaNull:
      reader.CheckValue(type);
      return name;
    default:
      // Any other type stops the dump with the reader's invalid-value error.
      throw EReadError(kInvalidPropertyValue);
  }
}

}  // namespace

void VsEncode(const Arguments& args) {
  MemoryStream stream;
  {
    TWriter writer(stream);
    for (const std::string& arg : args) {
      // Text before the first colon is the kind and everything after it is the value, so "str:a:b"
      // writes "a:b". "list" and "end" have no colon, while "int" without one is refused.
      const std::size_t colon = arg.find(':');
      const std::string kind = arg.substr(0, colon);
      const std::string value = colon == std::string::npos ? "" : arg.substr(colon + 1);
      if (kind == "int" && colon != std::string::npos) {
        // An int is bounded to 32 bits and written through the int32_t overload, while int64 keeps
        // the full 64-bit range.
        writer.WriteInteger(
            static_cast<std::int32_t>(ParseInteger(value, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max())));
      } else if (kind == "int64" && colon != std::string::npos) {
        writer.WriteInteger(ParseInteger(value, std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max()));
      } else if (kind == "str" && colon != std::string::npos) {
        writer.WriteString(Utf8ToUtf16(value));
      } else if (kind == "float" && colon != std::string::npos) {
        writer.WriteFloat(ParseFloat(value));
      } else if (arg == "list") {
        writer.WriteListBegin();
      } else if (arg == "end") {
        writer.WriteListEnd();
      } else {
        throw UsageError("unknown value: " + arg +
                         " (int:N, int64:N, str:TEXT, float:X, list or end)");
      }
    }
  }
  // The hex is printed after the writer's block has ended.
  std::printf("%s\n", BytesToHex(stream.Bytes()).c_str());
}

void VsDump(const Arguments& args) {
  MemoryStream stream(ReadWholeFile(args[0]));
  TReader reader(stream);
  while (!reader.AtEnd()) std::printf("%s\n", DumpValue(reader).c_str());
}

}  // namespace xamu::tool
