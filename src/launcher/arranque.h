#pragma once

#include "launcher/estado_lanzador.h"
#include "launcher/inventario.h"
#include "launcher/settings.h"

// The start-up steps that the launcher and xamu-tool sync share: what a start reads of the
// installation before it opens the session or runs the worker.
namespace xamu {

// Restores the settings file from Comp when RutaAplicacion has none, reads it into
// Configuracion, and fills the catalogue for the state's Idioma. A malformed PasswordProxy
// raises its error, as LeerConfiguracion does.
void LeerInstalacion(EstadoLanzador& estado, const ProxySistemaPara& proxy_sistema,
                     platform::FileSystem& archivos);

// Removes what interrupted replacements and probes left in the installation's folders. Only
// for a process that knows no other copy is running, whose files in progress it would take.
void BarrerRestos(const std::string& RutaAplicacion, platform::FileSystem& archivos);

// The inventory of RutaAplicacion: its lists kept in the state (ArregloArchivosLocales,
// ArregloArchivosCDS), the whole returned for the session.
Inventario TomarInventario(EstadoLanzador& estado, platform::FileSystem& archivos);

}  // namespace xamu
