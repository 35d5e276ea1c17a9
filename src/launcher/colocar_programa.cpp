#include "launcher/colocar_programa.h"

#include "encoding/compresion.h"
#include "installation/place_file.h"
#include "platform/errors.h"

namespace xamu {

platform::Outcome ColocarPrograma(MemoryStream& buffer, const TipoSyncPrograma& programa,
                                  const DownloadDestination& destino,
                                  platform::FileSystem& archivos) {
  try {
    buffer.Seek(0);
    if (destino.comprimido) DescomprimirStream(buffer);
  } catch (const std::exception& e) {
    return platform::Outcome::OfKind(KindName(e), e.what());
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
