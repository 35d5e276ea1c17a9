/*
 * Hands the session over to the main program by starting it with the encoded session identity as
 * its text. Every way the start can fail (missing file, failed Outcome, exception) ends in the
 * same notice through NoHallaPrograma. Only the detail differs by cause.
 */
#include "launcher/cargar_xamu.h"

#include "launcher/hand_off.h"
#include "launcher/installation_checks.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/run_log.h"
#include "platform/text_encoding.h"
#include "ui/codigos.h"

namespace xamu {
namespace {

// The notice keeps AvisoDeSesion's fields except Detalle, which the caller supplies, and Status,
// which is forced to 0.
void NoHallaPrograma(EstadoLanzador& estado, const std::string& detalle, InterfazUsuario& ui) {
  DatosAviso aviso = AvisoDeSesion(estado, kCodigoNoHallaPrograma);
  aviso.Detalle = detalle;
  aviso.Status = 0;
  ui.MostrarAviso(aviso);
}

}  // namespace

bool CargarXamu(EstadoLanzador& estado, std::int16_t IDPaisInterno, InterfazUsuario& ui,
                platform::FileSystem& archivos) {
  const TipoSesion& s = estado.Sesion;
  // The names are converted from UTF-8 to UTF-16. The country is the internal one passed in, not
  // one taken from the session.
  const std::string texto = EncodeHandOffText({.IDCliente = s.IDCliente,
                                               .IDUsuario = s.IDUsuario,
                                               .IDPais = IDPaisInterno,
                                               .NombreCliente = Utf8ToUtf16(s.NombreCliente),
                                               .NombreUsuario = Utf8ToUtf16(s.NombreUsuario)});
  const std::string programa = estado.RutaAplicacion + kNombreAplicacion;
  // Set before any notice, which an unattended run ends the process at.
  estado.Sincronizacion.FinalizarLanzador = true;
  if (!archivos.FileExists(programa)) {
    platform::LogLine("no hand-off: " + programa + " is missing");
    NoHallaPrograma(estado, "\n" + programa, ui);
    return false;
  }
  // A failed Outcome reports its own error number. An exception reports the system's last error
  // instead.
  try {
    const platform::Outcome started = platform::StartProcess(programa, texto);
    platform::LogLine(started ? "hand-off to " + programa
                              : "cannot start " + programa + ": " + started.Reason() + " (errno " +
                                    std::to_string(started.ErrorNumber()) + ")");
    if (started) return true;
    NoHallaPrograma(estado, " (" + std::to_string(started.ErrorNumber()) + ")", ui);
  } catch (const std::exception& e) {
    // The system's last error, read before the log line may change it.
    const int numero = platform::Outcome::FromSystemError().ErrorNumber();
    platform::LogLine("cannot start " + programa + ": " + e.what());
    NoHallaPrograma(estado, " (" + std::to_string(numero) + ")", ui);
  }
  return false;
}

}  // namespace xamu
