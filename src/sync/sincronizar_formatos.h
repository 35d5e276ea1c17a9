#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "installation/publishers.h"
#include "platform/file_system.h"
#include "service/clientes.h"
#include "service/paquetes.h"
#include "ui/interfaz_usuario.h"

namespace xamu {

// What the format synchronization is told before it starts: how it reaches the service,
// the settings that choose the answer's form, and what its notices show.
struct SyncSettings {
  std::function<std::unique_ptr<ISincronizacion>()> CrearCliente;
  bool BloqueDeDatosStatus = false;
  std::int16_t BloqueDeDatosValor = 0;
  // Label1's caption, shown again under the packet counts.
  std::string caption;
  // The session's identity for the notices; their Status is the one current when shown.
  DatosAviso sesion;
  // Whose program files may be staged.
  PinnedPublishers publishers;
};

// What the format synchronization works with besides its arguments, bound for the whole
// run: its settings, the screen, the disk, and where it leaves its two markers.
struct EntornoSincronizacion {
  const SyncSettings& settings;
  InterfazUsuario& ui;
  platform::FileSystem& archivos;
  std::string& PasoSincronizacion;
  std::atomic<std::int16_t>& Fase;
};

// One exchange with the synchronization service: the answer whole or in packets; program
// files (IDObjeto 1) staged into Work1, every table of the catalogue written into
// ArchivosCDS by its builder, then the confirmation. RutaAplicacion ends with the
// separator. A folder that cannot be written sets `texto_error` ("Folder: ...is write
// protected"); the service's codes come back in `codigos`. An error of the service calls
// (the answer, the packets, the confirmation) is raised; everything else ends as a code.
// Runs on the calling thread; notices block it.
void SincronizarFormatos(const SolicitudSincronizacion& solicitud, CodigosSesion& codigos,
                         TipoArregloByte& ArregloDeBytes, const std::string& RutaAplicacion,
                         std::string& texto_error, const EntornoSincronizacion& entorno);

}  // namespace xamu
