// XamuWEB.exe, a sample main application for demonstrations and tests: decodes the
// launcher's hand-off argument and prints the five values it carries, one per line.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "launcher/hand_off.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/text_encoding.h"

int main(int argc, char* argv[]) {
  // The argument as the launcher wrote it after the program's path (on Windows unquoted
  // whatever the path holds), and the names printed in UTF-8 on both systems.
  const std::optional<std::string> argument = xamu::platform::ArgumentAfterProgramPath(argc, argv);
  xamu::platform::UseStandardStreamsAsBytes();
  if (!argument) {
    std::fprintf(stderr, "XamuWEB.exe: expected one argument, the launcher's hand-off text\n");
    return 2;
  }
  try {
    const xamu::HandOffRecord r = xamu::DecodeHandOffText(*argument);
    std::printf(
        "XamuWEB.exe received:\nIDCliente=%d\nIDUsuario=%d\nIDPais=%d\n"
        "NombreCliente=%s\nNombreUsuario=%s\n",
        r.IDCliente, r.IDUsuario, r.IDPais, xamu::Utf16ToUtf8(r.NombreCliente).c_str(),
        xamu::Utf16ToUtf8(r.NombreUsuario).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "XamuWEB.exe: %s: %s\n", xamu::KindName(e).c_str(), e.what());
    return 1;
  }
}
