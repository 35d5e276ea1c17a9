/*
 * Turns the session's compressed program list into TipoSyncPrograma records, counts which of them
 * are already among the local files, and builds the addresses used to download a program and to
 * look up the server. LeerListaProgramas expects the decompressed stream to hold vaList, then a
 * name and date per program until the list ends, then vaNull.
 */
#include "launcher/programas.h"

#include <algorithm>

#include "encoding/compresion.h"
#include "encoding/reader.h"
#include "encoding/value_type.h"
#include "platform/ascii_text.h"
#include "platform/host_lookup.h"
#include "platform/text_encoding.h"

namespace xamu {
namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

std::vector<TipoSyncPrograma> LeerListaProgramas(TipoArregloByte ArregloProgramas) {
  MemoryStream stream;
  DescomprimirArreglo(stream, ArregloProgramas);
  TReader reader(stream);
  reader.CheckValue(TValueType::vaList);
  std::vector<TipoSyncPrograma> programas;
  while (!reader.EndOfList()) {
    TipoSyncPrograma p;
    // The name is upper-cased in ASCII and then trimmed, so " setup.exe\r" becomes "SETUP.EXE".
    const std::string nombre = platform::UpperAscii(Utf16ToUtf8(reader.ReadString()));
    p.Archivo = std::string(platform::TrimBlanksAndControls(std::string_view(nombre)));
    p.Fecha = static_cast<double>(reader.ReadFloat());
    programas.push_back(std::move(p));
  }
  reader.CheckValue(TValueType::vaNull);
  return programas;
}

bool EstaPresente(const std::string& Archivo, const std::vector<std::string>& locales) {
  return std::ranges::any_of(locales, [&](const std::string& local) {
    return platform::EqualsIgnoringCase(local, Archivo);
  });
}

std::size_t ContarPresentes(const std::vector<TipoSyncPrograma>& programas,
                            const std::vector<std::string>& locales) {
  return static_cast<std::size_t>(std::ranges::count_if(
      programas, [&](const TipoSyncPrograma& p) { return EstaPresente(p.Archivo, locales); }));
}

std::string DireccionPrograma(const std::string& URLServ, const std::string& Archivo) {
  return ReplaceAll(URLServ, "https", "http") + "/Programas/" + Archivo;
}

bool ServidorResuelve(const std::string& url) {
  return platform::HostResolves(ReplaceAll(url, "http://", ""));
}

}  // namespace xamu
