/*
 * Connects the launcher's state to the service. AbrirSesion copies the session into a
 * SesionAutenticada, lets the authentication client fill it in, and writes the answer back into
 * the state. TrabajoDelLanzador builds the synchronization worker's job from the session, the
 * settings and the message catalogue.
 */
#include "launcher/sesion.h"

#include "platform/paths.h"
#include "platform/processes.h"

namespace xamu {

void AbrirSesion(EstadoLanzador& estado, const TipoArregloByte& ArregloInventario,
                 IAutenticacionNEW& cliente) {
  TipoSesion& s = estado.Sesion;
  // The request is built in a copy, and the fields are written back only after AutenticarCliente
  // returns. A client that raises therefore leaves estado.Sesion untouched.
  SesionAutenticada sesion{.IDCliente = s.IDCliente,
                           .IDUsuario = s.IDUsuario,
                           .IDPais = s.IDPais,
                           .NombreCliente = s.NombreCliente,
                           .NombreUsuario = s.NombreUsuario,
                           .codes = estado.Sincronizacion.Codigos(),
                           .ArregloDatosUsuario = s.ArregloDatosUsuario,
                           .ArregloProgramas = s.ArregloProgramas};
  // The codes travel both ways: they are read from estado.Sincronizacion into the request, and
  // whatever the client leaves in them is saved back below.
  cliente.AutenticarCliente(ArregloInventario, platform::HostName(), sesion);
  s.IDCliente = sesion.IDCliente;
  s.IDUsuario = sesion.IDUsuario;
  s.IDPais = sesion.IDPais;
  s.NombreCliente = std::move(sesion.NombreCliente);
  s.NombreUsuario = std::move(sesion.NombreUsuario);
  s.ArregloDatosUsuario = std::move(sesion.ArregloDatosUsuario);
  s.ArregloProgramas = std::move(sesion.ArregloProgramas);
  // This runs only after every session field is written back, so it too is skipped when the client
  // raises.
  estado.Sincronizacion.GuardarCodigos(sesion.codes);
}

PinnedPublishers PublicadoresDe(const LauncherSettings& settings) {
  return PinnedPublishers(settings.FirmantesProgramas, platform::ExecutablePath());
}

TrabajoSincronizacion TrabajoDelLanzador(const EstadoLanzador& estado, InterfazUsuario& ui,
                                         platform::FileSystem& archivos) {
  const LauncherSettings& settings = estado.Configuracion;
  return {.IDCliente = estado.Sesion.IDCliente,
          .IDUsuario = estado.Sesion.IDUsuario,
          .RutaAplicacion = estado.RutaAplicacion,
          .textos = {estado.Mensajes.NoCopiaLauncher, estado.Mensajes.NoBorraLauncher},
          .settings = {.CrearCliente =
                           [servicio = settings.service] {
                             // The lambda holds its own copy of the service settings, so the
                             // worker can create clients without going back to estado.
                             return CrearClienteSincronizacion(servicio);
                           },
                       .BloqueDeDatosStatus = settings.BloqueDeDatosStatus,
                       .BloqueDeDatosValor = settings.BloqueDeDatosValor,
                       .caption = estado.Mensajes.Sincronizando,
                       .sesion = AvisoDeSesion(estado, 0),
                       .publishers = PublicadoresDe(settings)},
          .ui = ui,
          .archivos = archivos};
}

}  // namespace xamu
