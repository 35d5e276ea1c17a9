#include "launcher/colocar_programa.h"

#include "encoding/compresion.h"
#include "installation/destino.h"
#include "installation/layout.h"
#include "installation/place_file.h"
#include "platform/errors.h"

namespace xamu {

ColocacionPrograma ColocarPrograma(MemoryStream& buffer, const TipoSyncPrograma& programa,
                                   const std::string& RutaAplicacion,
                                   platform::FileSystem& archivos) {
  const DestinoPrograma destino = DownloadDestination(RutaAplicacion, programa.Archivo);
  const std::optional<std::string> archivo = FileInFolder(destino.carpeta, programa.Archivo);
  if (!archivo) return {};
  try {
    buffer.Seek(0);
    if (destino.comprimido) DescomprimirStream(buffer);
  } catch (const std::exception& e) {
    return {.colocado = false, .error_kind = KindName(e), .error_message = e.what()};
  }
  const PlacementOutcome colocado = PlaceFile(
      *archivo, {buffer.Bytes()},
      {.executable = destino.ejecutable, .date = programa.Fecha, .read_only = true}, archivos);
  if (!colocado.written) {
    return {.colocado = false, .error_kind = colocado.error_kind, .error_message = colocado.reason};
  }
  // Its name on the disk too before the launcher goes on as if it were.
  if (const platform::Outcome flushed = archivos.FlushFolder(destino.carpeta); !flushed) {
    return {.colocado = false, .error_kind = "EInOutError", .error_message = flushed.Reason()};
  }
  return {.colocado = colocado.fresh && colocado.dated, .error_kind = {}, .error_message = {}};
}

}  // namespace xamu
