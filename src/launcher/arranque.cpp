/*
 * Runs the shared start-up steps on an EstadoLanzador: settings restored and then read, leftovers
 * swept folder by folder, and the inventory's two lists copied into the state.
 */
#include "launcher/arranque.h"

namespace xamu {

void LeerInstalacion(EstadoLanzador& estado, const ProxySistemaPara& proxy_sistema,
                     platform::FileSystem& archivos) {
  // Restored first, so that LeerConfiguracion has a file to read.
  RestaurarConfiguracion(estado.RutaAplicacion, archivos);
  estado.Configuracion = LeerConfiguracion(estado.RutaAplicacion, proxy_sistema, archivos);
  CargarMensajes(estado.Mensajes, estado.Idioma);
}

void BarrerRestos(const std::string& RutaAplicacion, platform::FileSystem& archivos) {
  // The empty name sweeps RutaAplicacion itself.
  for (const char* carpeta :
       {"", kCarpetaWork1, kCarpetaComp, kCarpetaArchivosCDS, kCarpetaTemporales}) {
    (void)archivos.RemoveLeftoverTempFiles(RutaAplicacion + carpeta);
  }
}

Inventario TomarInventario(EstadoLanzador& estado, platform::FileSystem& archivos) {
  Inventario inventario = ConstruirInventario(ListarInventario(estado.RutaAplicacion, archivos));
  estado.ArregloArchivosLocales = inventario.ArregloArchivosLocales;
  estado.ArregloArchivosCDS = inventario.ArregloArchivosCDS;
  return inventario;
}

}  // namespace xamu
