/*
 * Commands that turn a hand-off record or a proxy password into its encoded text and back, through
 * the launcher's own encoders, and print the result on standard output. Names cross between UTF-8
 * arguments and UTF-16 fields.
 */
#include <cstdio>
#include <limits>

#include "commands.h"
#include "launcher/hand_off.h"
#include "launcher/proxy_password.h"
#include "platform/text_encoding.h"

namespace xamu::tool {
namespace {

// The parse is bounded to the int16 range, so the cast never truncates: "40000" raises a
// UsageError instead of wrapping.
std::int16_t ParseIdentifier(const std::string& text) {
  return static_cast<std::int16_t>(ParseInteger(text, std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void HandOffEncode(const Arguments& args) {
  HandOffRecord record;
  record.IDCliente = ParseIdentifier(args[0]);
  record.IDUsuario = ParseIdentifier(args[1]);
  record.IDPais = ParseIdentifier(args[2]);
  record.NombreCliente = Utf8ToUtf16(args[3]);
  record.NombreUsuario = Utf8ToUtf16(args[4]);
  std::printf("%s\n", EncodeHandOffText(record).c_str());
}

void HandOffDecode(const Arguments& args) {
  const HandOffRecord record = DecodeHandOffText(args[0]);
  // The int16 identifiers are promoted to int when passed to printf, so %d prints them.
  std::printf("IDCliente=%d\nIDUsuario=%d\nIDPais=%d\nNombreCliente=%s\nNombreUsuario=%s\n",
              record.IDCliente, record.IDUsuario, record.IDPais,
              Utf16ToUtf8(record.NombreCliente).c_str(), Utf16ToUtf8(record.NombreUsuario).c_str());
}

void PasswordEncode(const Arguments& args) {
  std::printf("%s\n", EncodePasswordProxy(Utf8ToUtf16(args[0])).c_str());
}

void PasswordDecode(const Arguments& args) {
  std::printf("%s\n", Utf16ToUtf8(DecodePasswordProxy(args[0])).c_str());
}

}  // namespace xamu::tool
