#pragma once

#include <functional>
#include <string>
#include <thread>

#include "encoding/memory_stream.h"
#include "installation/instalar_preparados.h"
#include "sync/estado_sincronizacion.h"
#include "sync/sincronizar_formatos.h"

namespace xamu {

// What the worker is given before it starts, taken from the launcher's state. The screen
// and the disk must outlive the worker.
struct TrabajoSincronizacion {
  std::int16_t IDCliente = 0;
  std::int16_t IDUsuario = 0;
  std::string RutaAplicacion;  // with its trailing separator
  TextosInstalacion textos;
  SyncSettings settings;
  InterfazUsuario& ui;
  platform::FileSystem& archivos;
  // Called on the worker thread once the end is published, so that whoever waits for it
  // takes it up at once; it must not wait for the user-interface thread, which may be
  // waiting for the worker. None by default.
  std::function<void()> AlTerminar = nullptr;
};

// The worker's body, on the calling thread: the format synchronization, then the install
// of what was staged. Every end leaves CodigoError, TextoError, Fase, PasoSincronizacion
// and FinalizarLanzador in `estado` and publishes them last; nothing escapes.
// `ArregloArchivosCDS` is sent as the list of local tables and does not keep it.
void EjecutarSincronizacion(TrabajoSincronizacion trabajo, TipoArregloByte& ArregloArchivosCDS,
                            EstadoSincronizacion& estado);

// The worker thread: runs the body once. Releasing it waits for the body to return. The
// state, the array and whatever the work points to must outlive it.
class thrdSincronizar {
 public:
  thrdSincronizar(TrabajoSincronizacion trabajo, TipoArregloByte& ArregloArchivosCDS,
                  EstadoSincronizacion& estado);
  ~thrdSincronizar();
  thrdSincronizar(const thrdSincronizar&) = delete;
  thrdSincronizar& operator=(const thrdSincronizar&) = delete;

 private:
  std::thread hilo_;
};

}  // namespace xamu
