/*
 * Fetches a synchronization answer in packets. The preparing call returns packet 1 and a
 * compressed structure. The remaining packets are appended after packet 1 in one stream, and the
 * structure's formats and entries then split that stream into each entry's data.
 */
#include "service/paquetes.h"

#include "encoding/compresion.h"
#include "encoding/errors.h"
#include "service/estructura_paquetes.h"

namespace xamu {
namespace {

void Report(const std::function<void()>& callback) {
  if (callback) callback();
}

}  // namespace

bool TraerPaquetes(ISincronizacion& cliente, std::int16_t IDUsuario, std::int16_t NumeroDePaquetes,
                   MemoryStream& paquetes, TipoArregloByte& ArregloDeBytes, bool resultado,
                   const ProgresoPaquetes& progreso) {
  // Packet 1 comes with the preparing call, so fetching starts at 2. A count of 0 or 1 fetches
  // nothing and returns resultado unchanged.
  for (int k = 2; k <= NumeroDePaquetes; ++k) {
    if (progreso.before_fetch) progreso.before_fetch(k, NumeroDePaquetes);
    resultado =
        cliente.SincronizarTraerPaquetes(IDUsuario, ArregloDeBytes, static_cast<std::int16_t>(k));
    // Nothing larger is ever used: the whole is refused rather than held.
    if (paquetes.Size() > kDecompressionLimit ||
        ArregloDeBytes.size() > kDecompressionLimit - paquetes.Size()) {
      // The test is written as a difference so the sum cannot overflow, and its first half keeps
      // the limit minus the size held from wrapping.
      throw EReadError(DecompressionLimitText());
    }
    paquetes.Write(ArregloDeBytes.data(), ArregloDeBytes.size());
    if (progreso.after_fetch) progreso.after_fetch(k, NumeroDePaquetes);
  }
  Report(progreso.all_fetched);
  return resultado;
}

void CortarDatos(const MemoryStream& paquetes, SincronizacionArchivoInformacion& entradas) {
  const TipoArregloByte& datos = paquetes.Bytes();
  std::size_t offset = 0;
  for (Archivo1Sincronizacion& e : entradas) {
    // A negative length is no valid entry; it fails like one that runs past the end.
    if (e.Longitud < 0 || static_cast<std::size_t>(e.Longitud) > datos.size() - offset) {
      throw EReadError(kStreamReadError);
    }
    const auto begin = datos.begin() + static_cast<std::ptrdiff_t>(offset);
    // Entries take consecutive slices. With lengths 3 and 5 over 10 bytes, they get bytes 0–2 and
    // 3–7, and the last 2 bytes are left unused.
    e.Datos.assign(begin, begin + e.Longitud);
    offset += static_cast<std::size_t>(e.Longitud);
  }
}

bool SincronizarEnPaquetes(ISincronizacion& cliente, const SolicitudSincronizacion& solicitud,
                           TipoArregloByte& ArregloDeBytes, RespuestaSincronizacion& respuesta,
                           const ProgresoPaquetes& progreso) {
  Report(progreso.before_preparing);
  std::int16_t NumeroDePaquetes = 0;
  TipoArregloByte estructura_comprimida;
  bool resultado = cliente.SincronizarGenerarPaquetes(
      solicitud.IDCliente, solicitud.IDUsuario, ArregloDeBytes, solicitud.IDFormato,
      solicitud.ObligarSincronizarFormatos, solicitud.DebeSincronizarProgramas,
      respuesta.codes.CodigoError, respuesta.codes.ProximaAccion, respuesta.codes.Status,
      solicitud.TamanoPaquete, NumeroDePaquetes, estructura_comprimida);
  MemoryStream estructura;
  DescomprimirArreglo(estructura, estructura_comprimida);
  MemoryStream paquetes;
  paquetes.Write(ArregloDeBytes.data(), ArregloDeBytes.size());
  // The entries are cleared before the error check, so an answer with a nonzero CodigoError leaves
  // no stale entries behind.
  respuesta.entradas.clear();
  if (respuesta.codes.CodigoError != 0) return resultado;

  resultado = TraerPaquetes(cliente, solicitud.IDUsuario, NumeroDePaquetes, paquetes,
                            ArregloDeBytes, resultado, progreso);
  // If the last fetch returns false, the function returns with entradas still empty.
  if (!resultado || respuesta.codes.CodigoError != 0) return resultado;

  // The structure is read only once every packet is in, because the cut needs the whole stream.
  LeerEstructura(estructura, respuesta.ArregloFormatos, respuesta.entradas);
  CortarDatos(paquetes, respuesta.entradas);
  Report(progreso.entries_cut);
  return resultado;
}

}  // namespace xamu
