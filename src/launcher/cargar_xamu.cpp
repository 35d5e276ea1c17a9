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

void NoHallaPrograma(EstadoLanzador& estado, const std::string& numero, InterfazUsuario& ui) {
  DatosAviso aviso = AvisoDeSesion(estado, kCodigoNoHallaPrograma);
  aviso.Detalle = " (" + numero + ")";
  aviso.Status = 0;
  ui.MostrarAviso(aviso);
}

}  // namespace

void CargarXamu(EstadoLanzador& estado, std::int16_t IDPaisInterno, InterfazUsuario& ui,
                platform::FileSystem& archivos) {
  const TipoSesion& s = estado.Sesion;
  const std::string texto = EncodeHandOffText({.IDCliente = s.IDCliente,
                                               .IDUsuario = s.IDUsuario,
                                               .IDPais = IDPaisInterno,
                                               .NombreCliente = Utf8ToUtf16(s.NombreCliente),
                                               .NombreUsuario = Utf8ToUtf16(s.NombreUsuario)});
  const std::string programa = estado.RutaAplicacion + kNombreAplicacion;
  if (archivos.FileExists(programa)) {
    try {
      const platform::Outcome started = platform::StartProcess(programa, texto);
      platform::LogLine(started ? "hand-off to " + programa
                                : "cannot start " + programa + ": " + started.Reason() +
                                      " (errno " + std::to_string(started.ErrorNumber()) + ")");
      if (!started) NoHallaPrograma(estado, std::to_string(started.ErrorNumber()), ui);
    } catch (const std::exception& e) {
      // The system's last error, read before the log line may change it.
      const int numero = platform::Outcome::FromSystemError().ErrorNumber();
      platform::LogLine("cannot start " + programa + ": " + e.what());
      NoHallaPrograma(estado, std::to_string(numero), ui);
    }
  } else {
    platform::LogLine("no hand-off: " + programa + " is missing");
  }
  estado.Sincronizacion.FinalizarLanzador = true;
}

}  // namespace xamu
