/*
 * Runs one synchronization on a worker thread and reports its end through EstadoSincronizacion.
 * EjecutarSincronizacion calls SincronizarFormatos, turns a raised error, an unwritable folder or
 * a nonzero service code into a failure, then installs what was prepared. Every return path ends
 * with PublicarTerminacion, either through Fallar or directly. thrdSincronizar starts the run in
 * its constructor, calls the job's AlTerminar after it, and joins it on destruction.
 */
#include "sync/thrd_sincronizar.h"

#include <exception>

#include "platform/errors.h"
#include "ui/codigos.h"

namespace xamu {
namespace {

constexpr auto kCodigoFalla = static_cast<std::int16_t>(kCodigoFallaSincronizacion);

// The progress bar filled, the text, the end of the launcher, and the publication last.
void Fallar(EstadoSincronizacion& estado, InterfazUsuario& ui, std::string texto) {
  ui.EstablecerProgreso(kProgresoMaximo);
  estado.TextoError = std::move(texto);
  estado.FinalizarLanzador = true;
  // Kept last because the main thread reads TextoError only after its acquire load sees this
  // release store.
  estado.PublicarTerminacion();
}

}  // namespace

void EjecutarSincronizacion(TrabajoSincronizacion trabajo, TipoArregloByte& ArregloArchivosCDS,
                            EstadoSincronizacion& estado) {
  const EntornoSincronizacion entorno{.settings = trabajo.settings,
                                      .ui = trabajo.ui,
                                      .archivos = trabajo.archivos,
                                      .PasoSincronizacion = estado.PasoSincronizacion,
                                      .Fase = estado.Fase};
  InterfazUsuario& ui = trabajo.ui;

  CodigosSesion codigos;
  std::string texto_error;
  estado.GuardarCodigos(codigos);
  try {
    SincronizarFormatos({.IDCliente = trabajo.IDCliente,
                         .IDUsuario = trabajo.IDUsuario,
                         .IDFormato = 0,
                         .ObligarSincronizarFormatos = false,
                         .DebeSincronizarProgramas = true},
                        codigos, ArregloArchivosCDS, trabajo.RutaAplicacion, texto_error, entorno);
  } catch (const std::exception& e) {
    codigos.CodigoError = kCodigoFalla;
    estado.GuardarCodigos(codigos);
    Fallar(estado, ui,
           "Exception class name = " + KindName(e) + "\n" + "Exception message = " + e.what() +
               "\n" + estado.PasoSincronizacion);
    return;
  }
  if (!texto_error.empty()) {
    // A folder that cannot be written is a failure like the others, so that the completion
    // step shows it instead of going on as after a success.
    codigos.CodigoError = kCodigoFalla;
    estado.GuardarCodigos(codigos);
    Fallar(estado, ui, texto_error);
    return;
  }
  // Saved before the check, so that both the failure below and a later install failure leave the
  // service's codes visible.
  estado.GuardarCodigos(codigos);
  if (codigos.CodigoError != 0) {
    Fallar(estado, ui,
           "Error Sincronizando : " + std::to_string(codigos.CodigoError) + "\n" +
               estado.PasoSincronizacion);
    return;
  }
  platform::Outcome instalado;
  try {
    // A raised error is turned into a failed Outcome, so the run still ends through Fallar and its
    // publication.
    instalado = InstalarPreparados(trabajo.RutaAplicacion, trabajo.textos, trabajo.archivos);
  } catch (const std::exception& e) {
    // Nothing of the install raises; should the memory run out, it fails like a copy.
    instalado =
        platform::Outcome::OfKind(KindName(e), trabajo.textos.NoCopiaLauncher + ": " + e.what());
  }
  if (!instalado) {
    // Only CodigoError changes; ProximaAccion and Status keep the values saved above.
    estado.CodigoError = kCodigoFalla;
    Fallar(estado, ui, instalado.Reason());
    return;
  }
  estado.PublicarTerminacion();
}

thrdSincronizar::thrdSincronizar(TrabajoSincronizacion trabajo, TipoArregloByte& ArregloArchivosCDS,
                                 EstadoSincronizacion& estado)
    : hilo_([trabajo = std::move(trabajo), &ArregloArchivosCDS, &estado]() mutable {
        // Taken out before trabajo is handed over by move, after which its members cannot be
        // relied on; it runs once the run has published its end.
        const std::function<void()> al_terminar = std::move(trabajo.AlTerminar);
        EjecutarSincronizacion(std::move(trabajo), ArregloArchivosCDS, estado);
        if (al_terminar) al_terminar();
      }) {}

thrdSincronizar::~thrdSincronizar() {
  // Blocks until the run ends, since the run holds references to estado and ArregloArchivosCDS and
  // a joinable std::thread must not be destroyed.
  if (hilo_.joinable()) hilo_.join();
}

}  // namespace xamu
