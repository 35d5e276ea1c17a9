/*
 * Fetches each program file marked in the list and places it, keeping the launcher's screen up to
 * date. SW_HTML_SOAP in campos_ picks the route: direct HTTP or the synchronization service
 * (TraerPorServicio). Each buffer then goes to Colocar. A direct failure sets SW_HTML_SOAP and
 * returns at once, so a later Descargar on this object goes through the service. A service or
 * placement failure shows a notice and calls terminar_. The result tells whether the launcher or
 * the settings file was placed.
 */
#include "launcher/descarga_programas.h"

#include <cmath>
#include <memory>
#include <utility>

#include "installation/destino.h"
#include "installation/layout.h"
#include "launcher/colocar_programa.h"
#include "launcher/descarga_directa.h"
#include "launcher/settings.h"
#include "platform/ascii_text.h"
#include "platform/errors.h"
#include "platform/run_log.h"
#include "service/paquetes.h"
#include "ui/codigos.h"

namespace xamu {
namespace {

// What a notice appends of the error that caused it.
std::string DetalleDeError(const std::string& kind, const std::string& message) {
  // Example: kind "EIdHTTPProtocolException" and message "HTTP/1.1 404" give ".
  // EIdHTTPProtocolException. HTTP/1.1 404".
  return ". " + kind + ". " + message;
}

}  // namespace

DescargaProgramas::DescargaProgramas(const EstadoLanzador& estado, PantallaLanzador& pantalla,
                                     InterfazUsuario& ui, platform::FileSystem& archivos,
                                     CamposDescarga campos, std::function<void()> terminar)
    : estado_(estado),
      pantalla_(pantalla),
      ui_(ui),
      archivos_(archivos),
      campos_(campos),
      terminar_(std::move(terminar)) {}

Descarga DescargaProgramas::Descargar(const std::vector<TipoSyncPrograma>& programas) {
  const LauncherSettings& settings = estado_.Configuracion;
  bool& SW_HTML_SOAP = campos_.SW_HTML_SOAP;
  // The route is recorded before any transfer: 1 for the service, 0 for direct.
  GrabarTipoComunicacion(estado_.RutaAplicacion, SW_HTML_SOAP ? 1 : 0, archivos_);
  pantalla_.CursorEspera();
  std::unique_ptr<ISincronizacion> cliente;
  if (SW_HTML_SOAP) cliente = CrearClienteSincronizacion(settings.service);
  const ProgresoDescarga progreso{
      .WorkBegin = [this](std::int64_t total) { campos_.TamanoTotal = total; },
      .Work =
          [this](std::int64_t recibidos) {
            // An unknown total leaves the text as it was.
            if (campos_.TamanoTotal == 0) return;
            // Example: 250,000 of 1,000,000 bytes shows 25%.
            const auto porcentaje = std::llround(static_cast<double>(recibidos) * 100.0 /
                                                 static_cast<double>(campos_.TamanoTotal));
            pantalla_.MostrarTextoDescarga(campos_.ArchivoDescarga + "    (" +
                                           std::to_string(porcentaje) + "%)");
          },
      .WorkEnd =
          [this] { pantalla_.MostrarTextoDescarga(campos_.ArchivoDescarga + "    (100%)"); }};

  MemoryStream buffer;
  Descarga descarga{.fin = FinDescarga::kCompleta};
  for (const TipoSyncPrograma& p : programas) {
    if (!p.Status) continue;
    // Cleared for each file because both routes append to the buffer.
    buffer.Clear();
    pantalla_.MostrarTextoDescarga(p.Archivo);
    campos_.ArchivoDescarga = p.Archivo;
    if (!SW_HTML_SOAP) {
      try {
        DescargarDirecto(DireccionPrograma(settings.service.URLServ, p.Archivo), settings.service,
                         buffer, progreso);
      } catch (const std::exception& e) {
        platform::LogLine("direct download of " + p.Archivo + " failed (" + e.what() +
                          "): every file through the service");
        // The returned result does not carry the flags gathered for files already placed in this
        // loop.
        SW_HTML_SOAP = true;
        return {.fin = FinDescarga::kDirectaFallida};
      }
    } else if (!TraerPorServicio(*cliente, buffer, p)) {
      return {.fin = FinDescarga::kTerminada};
    }
    if (!Colocar(buffer, p)) return {.fin = FinDescarga::kTerminada};
    // Combined with ||, so one launcher file anywhere in the list keeps this true.
    descarga.lanzador =
        descarga.lanzador || DownloadDestination(estado_.RutaAplicacion, p.Archivo).es_lanzador;
    descarga.configuracion =
        descarga.configuracion || platform::EqualsIgnoringCase(p.Archivo, kArchivoConfiguracion);
  }
  pantalla_.OcultarTextoDescarga();
  pantalla_.MostrarCarga();
  return descarga;
}

bool DescargaProgramas::TraerPorServicio(ISincronizacion& cliente, MemoryStream& buffer,
                                         const TipoSyncPrograma& p) {
  const LauncherSettings& settings = estado_.Configuracion;
  TipoArregloByte bytes;
  // Without data blocks, the whole file arrives in a single call.
  if (!settings.BloqueDeDatosStatus) {
    try {
      (void)cliente.SincronizarProgramas(p.Archivo, bytes);  // only the bytes are used
    } catch (const std::exception& e) {
      platform::LogLine("transfer of " + p.Archivo + " failed: " + KindName(e) + ": " + e.what());
      pantalla_.CursorNormal();
      DatosAviso aviso = AvisoDeSesion(estado_, kCodigoFallaConexion);
      aviso.Detalle = DetalleDeError(KindName(e), e.what());
      ui_.MostrarAviso(aviso);
      terminar_();
      return false;
    }
    buffer.Write(bytes.data(), bytes.size());
    return true;
  }
  const std::int16_t IDUsuario = estado_.Sesion.IDUsuario;
  std::int16_t paquetes = 0;
  // paquetes and resultado are filled here and handed on to TraerPaquetes, together with the
  // buffer holding these first bytes.
  const bool resultado = cliente.SincronizarProgramasGenerarPaquetes(
      IDUsuario, p.Archivo, bytes, settings.BloqueDeDatosValor, paquetes);
  buffer.Write(bytes.data(), bytes.size());
  // Shows the packet position next to the file name before each fetch, e.g. "name (2/5)".
  const ProgresoPaquetes progreso{.before_fetch = [&](int i, int n) {
    pantalla_.MostrarTextoDescarga(p.Archivo + " (" + std::to_string(i) + "/" + std::to_string(n) +
                                   ")");
  }};
  (void)TraerPaquetes(cliente, IDUsuario, paquetes, buffer, bytes, resultado, progreso);
  return true;  // only the bytes are used, not the results
}

bool DescargaProgramas::Colocar(MemoryStream& buffer, const TipoSyncPrograma& p) {
  // The size is taken before placing, since the buffer afterwards holds what was written. The log
  // therefore shows the bytes received.
  const std::size_t size = buffer.Size();
  const ColocacionPrograma colocado = ColocarPrograma(buffer, p, estado_.RutaAplicacion, archivos_);
  if (colocado) {
    platform::LogLine("placed " + p.Archivo + " (" + std::to_string(size) + " bytes received)");
    return true;
  }
  DatosAviso aviso = AvisoDeSesion(estado_, kCodigoNoPuedeGrabar);
  // An empty kind means a check refused the file, so the notice keeps its catalogue text and gets
  // no detail.
  if (colocado.error_kind.empty()) {
    platform::LogLine("cannot place " + p.Archivo);
  } else {
    platform::LogLine("cannot place " + p.Archivo + ": " + colocado.error_kind + ": " +
                      colocado.error_message);
    // When the service's host does not resolve, the description is replaced by a
    // no-internet-authorization text in the state's language.
    if (!ServidorResuelve(estado_.Configuracion.service.URLServ)) {
      aviso.Descripcion = PorIdioma(estado_.Idioma, "No pose autorizacion para acceder a internet",
                                    "No authorization to access the internet");
    }
    aviso.Detalle = DetalleDeError(colocado.error_kind, colocado.error_message);
  }
  pantalla_.CursorNormal();
  ui_.MostrarAviso(aviso);
  terminar_();
  return false;
}

}  // namespace xamu
