#include "launcher/arranque.h"

namespace xamu {

void LeerInstalacion(EstadoLanzador& estado, const ProxySistemaInfo& proxy_sistema) {
  RestaurarConfiguracion(estado.RutaAplicacion);
  estado.Configuracion = LeerConfiguracion(estado.RutaAplicacion, proxy_sistema);
  CargarMensajes(estado.Mensajes, estado.Idioma);
}

Inventario TomarInventario(EstadoLanzador& estado) {
  Inventario inventario = ConstruirInventario(ListarInventario(estado.RutaAplicacion));
  estado.ArregloArchivosLocales = inventario.ArregloArchivosLocales;
  estado.ArregloArchivosCDS = inventario.ArregloArchivosCDS;
  return inventario;
}

}  // namespace xamu
