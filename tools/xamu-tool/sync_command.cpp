#include <cstdio>
#include <limits>

#include "commands.h"
#include "console_ui.h"
#include "launcher/arranque.h"
#include "launcher/installation_checks.h"
#include "launcher/sesion.h"
#include "launcher/settings.h"
#include "platform/system_proxy.h"
#include "platform/user_language.h"
#include "sync/thrd_sincronizar.h"

namespace xamu::tool {
namespace {

std::string WithEscapedLineBreaks(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

void Sync(const std::string& folder, const std::string& cliente_text,
          const std::string& usuario_text) {
  constexpr auto kMin = std::numeric_limits<std::int16_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int16_t>::max();
  const auto cliente = static_cast<std::int16_t>(ParseInteger(cliente_text, kMin, kMax));
  const auto usuario = static_cast<std::int16_t>(ParseInteger(usuario_text, kMin, kMax));

  // The installation read as a start of the launcher reads it, the session's identity given.
  platform::FileSystem& archivos = platform::RealFileSystem();
  EstadoLanzador lanzador;
  lanzador.RutaAplicacion = ApplicationFolder(folder);
  lanzador.Idioma = LeerIdioma(lanzador.RutaAplicacion, platform::UserDefaultLangId(), archivos);
  LeerInstalacion(lanzador, ProxySistemaDelEscritorio, archivos);
  // As a launcher does once it knows it runs alone.
  if (!ProcesoEnEjecucion(kNombreLauncher, 1) && !ProcesoEnEjecucion(kNombreAplicacion, 1)) {
    BarrerRestos(lanzador.RutaAplicacion, archivos);
  }
  lanzador.Sesion.IDCliente = cliente;
  lanzador.Sesion.IDUsuario = usuario;
  (void)TomarInventario(lanzador, archivos);
  ConsoleUi ui(lanzador.Mensajes);
  EstadoSincronizacion& estado = lanzador.Sincronizacion;
  {
    const thrdSincronizar hilo(TrabajoDelLanzador(lanzador, ui, archivos),
                               lanzador.ArregloArchivosCDS, estado);
  }
  std::printf("CodigoError=%d\nTextoError=%s\nFase=%d\nPasoSincronizacion=%s\n",
              int{estado.CodigoError}, WithEscapedLineBreaks(estado.TextoError).c_str(),
              int{estado.Fase}, estado.PasoSincronizacion.c_str());
  // A notice is a failure the run went on after: a synchronization that showed one did not
  // do all it was asked.
  if (estado.CodigoError != 0 || !estado.TextoError.empty() || ui.Avisos() > 0) {
    throw ExitCode{1};
  }
}

}  // namespace xamu::tool
