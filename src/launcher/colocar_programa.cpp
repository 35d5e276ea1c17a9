#include "launcher/colocar_programa.h"

#include "encoding/compresion.h"
#include "installation/colocar_archivo.h"
#include "installation/destino.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace xamu {

ColocacionPrograma ColocarPrograma(MemoryStream& buffer, const TipoSyncPrograma& programa,
                                   const std::string& RutaAplicacion,
                                   platform::FileSystem& archivos) {
  // A name from the service that names another folder is refused, not followed.
  if (!platform::IsPlainFileName(programa.Archivo)) return {};
  const DestinoPrograma destino = DestinoDe(RutaAplicacion, programa.Archivo);
  try {
    buffer.Seek(0);
    if (destino.comprimido) DescomprimirStream(buffer);
  } catch (const std::exception& e) {
    return {.colocado = false, .error_kind = KindName(e), .error_message = e.what()};
  }
  const PlacementOutcome colocado = PlaceFile(
      destino.carpeta + programa.Archivo, {buffer.Bytes()},
      {.executable = destino.ejecutable, .date = programa.Fecha, .read_only = true}, archivos);
  if (!colocado.written) {
    return {.colocado = false, .error_kind = colocado.error_kind, .error_message = colocado.reason};
  }
  return {.colocado = colocado.fresh && colocado.dated, .error_kind = {}, .error_message = {}};
}

}  // namespace xamu
