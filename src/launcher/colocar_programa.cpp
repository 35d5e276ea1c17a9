#include "launcher/colocar_programa.h"

#include "encoding/compresion.h"
#include "installation/layout.h"
#include "installation/place_file.h"
#include "platform/errors.h"

namespace xamu {
namespace {

// A Windows program image checked against the pinned publishers before it replaces anything:
// written beside its place under a temporary file's name (which a start's sweep removes
// should the process die), checked there, then deleted.
platform::Outcome Admit(std::span<const std::uint8_t> bytes, const DownloadDestination& destino,
                        const std::string& nombre, PinnedPublishers& publishers,
                        platform::FileSystem& archivos) {
  const bool imagen = bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
  if (!imagen || !publishers.Checking()) return platform::Outcome();
  const std::optional<std::string> prueba =
      FileInFolder(destino.carpeta, "." + nombre + platform::kTempFileMark + "verify");
  if (!prueba) return platform::Outcome::OfKind("", "a name that would leave its folder");
  try {
    archivos.ReplaceFileAtomically(*prueba, {bytes}, false);
  } catch (const Error& e) {
    return platform::Outcome::OfKind(e.Kind(), e.what());
  }
  platform::Outcome admitido = AdmitProgramFile(*prueba, publishers);
  (void)archivos.DeleteFile(*prueba);
  return admitido;
}

}  // namespace

platform::Outcome ColocarPrograma(MemoryStream& buffer, const TipoSyncPrograma& programa,
                                  const DownloadDestination& destino, PinnedPublishers& publishers,
                                  platform::FileSystem& archivos) {
  try {
    buffer.Seek(0);
    if (destino.comprimido) DescomprimirStream(buffer);
  } catch (const std::exception& e) {
    return platform::Outcome::OfKind(KindName(e), e.what());
  }
  if (platform::Outcome admitido =
          Admit(buffer.Bytes(), destino, programa.Archivo, publishers, archivos);
      !admitido) {
    return admitido;
  }
  const PlacementOutcome colocado = PlaceProgramFile(
      destino.carpeta, programa.Archivo, buffer.Bytes(),
      {.executable = destino.ejecutable, .date = programa.Fecha, .read_only = true}, archivos);
  if (!colocado.written) return colocado.written;
  // Its name on the disk too before the launcher goes on as if it were.
  if (platform::Outcome flushed = archivos.FlushFolder(destino.carpeta); !flushed) return flushed;
  if (!colocado.fresh) return platform::Outcome::OfKind("", "not fresh once written");
  if (!colocado.dated) return platform::Outcome::OfKind("", "not dated as the server said");
  return platform::Outcome();
}

}  // namespace xamu
