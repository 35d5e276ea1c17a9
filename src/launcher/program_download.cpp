/*
 * Runs one download pass over the marked program files of the update offer. Descargar records the
 * transfer method, then fetches each entry with Status true into one reused buffer, directly or
 * through the synchronization service, and places it with ColocarPrograma under the publishers
 * read from the settings. result_ accumulates whether the launcher's executable or the settings
 * file came. A failed direct download returns kDirectaFallida with SW_HTML_SOAP set and leaves the
 * retry to the caller. A failed service transfer or placement shows a notice, calls terminar_ and
 * returns kTerminada.
 */
#include "launcher/program_download.h"

#include <cmath>
#include <memory>
#include <utility>

#include "installation/layout.h"
#include "launcher/colocar_programa.h"
#include "launcher/descarga_directa.h"
#include "launcher/sesion.h"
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
  // Kind "X" and message "Y" give ". X. Y", appended after the notice's description.
  return ". " + kind + ". " + message;
}

}  // namespace

ProgramDownload::ProgramDownload(const EstadoLanzador& estado, PantallaLanzador& pantalla,
                                 InterfazUsuario& ui, platform::FileSystem& archivos,
                                 std::function<void()> terminar)
    : estado_(estado),
      pantalla_(pantalla),
      ui_(ui),
      archivos_(archivos),
      terminar_(std::move(terminar)) {}

DownloadResult ProgramDownload::Descargar(const std::vector<TipoSyncPrograma>& programas,
                                          bool SW_HTML_SOAP) {
  const LauncherSettings& settings = estado_.Configuracion;
  publishers_ = PublicadoresDe(settings);
  // The reset result starts as kCompleta; only the early returns below change fin again.
  result_ = DownloadResult();
  result_.fin = DownloadEnd::kCompleta;
  result_.SW_HTML_SOAP = SW_HTML_SOAP;
  GrabarTipoComunicacion(estado_.RutaAplicacion, SW_HTML_SOAP ? 1 : 0, archivos_);
  pantalla_.CursorEspera();
  std::unique_ptr<ISincronizacion> cliente;
  // The client exists only on the service path; the direct path never dereferences it.
  if (SW_HTML_SOAP) cliente = CrearClienteSincronizacion(settings.service);
  const ProgresoDescarga progreso{
      .WorkBegin = [this](std::int64_t total) { result_.TamanoTotal = total; },
      .Work =
          [this](std::int64_t recibidos) {
            // An unknown total leaves the text as it was.
            if (result_.TamanoTotal == 0) return;
            // For example, 1536 of 2048 bytes shows 75%.
            const auto porcentaje = std::llround(static_cast<double>(recibidos) * 100.0 /
                                                 static_cast<double>(result_.TamanoTotal));
            pantalla_.MostrarTextoDescarga(result_.ArchivoDescarga + "    (" +
                                           std::to_string(porcentaje) + "%)");
          },
      .WorkEnd =
          [this] { pantalla_.MostrarTextoDescarga(result_.ArchivoDescarga + "    (100%)"); }};

  MemoryStream buffer;
  for (const TipoSyncPrograma& p : programas) {
    if (!p.Status) continue;
    // Emptied before each file so no bytes of the previous one are placed with it.
    buffer.Clear();
    pantalla_.MostrarTextoDescarga(p.Archivo);
    result_.ArchivoDescarga = p.Archivo;
    if (!SW_HTML_SOAP) {
      try {
        DescargarDirecto(DireccionPrograma(settings.service.URLServ, p.Archivo), settings.service,
                         buffer, progreso);
      } catch (const std::exception& e) {
        platform::LogLine("direct download of " + p.Archivo + " failed (" + e.what() +
                          "): every file through the service");
        // Files placed before the failure stay placed, and the flags cover only them. The caller
        // decides on the pass through the service.
        result_.fin = DownloadEnd::kDirectaFallida;
        result_.SW_HTML_SOAP = true;
        return result_;
      }
    } else if (!TraerPorServicio(*cliente, buffer, p)) {
      // TraerPorServicio returns false only after terminar_ has run.
      result_.fin = DownloadEnd::kTerminada;
      return result_;
    }
    const std::optional<DownloadDestination> destino = Colocar(buffer, p);
    if (!destino) {
      result_.fin = DownloadEnd::kTerminada;
      return result_;
    }
    // One launcher file anywhere in the pass is enough for the flag to stay set.
    result_.lanzador = result_.lanzador || destino->es_lanzador;
    result_.configuracion =
        result_.configuracion || platform::EqualsIgnoringCase(p.Archivo, kArchivoConfiguracion);
  }
  // Only a complete pass leaves the offer. The early returns keep the screen as it was.
  pantalla_.OcultarTextoDescarga();
  pantalla_.MostrarCarga();
  return result_;
}

// Without BloqueDeDatosStatus the file comes in one call, and a failure shows the connection
// notice and ends the process. With it, the first block and the packet count come first and
// TraerPaquetes appends the rest. Errors there propagate out of Descargar.
bool ProgramDownload::TraerPorServicio(ISincronizacion& cliente, MemoryStream& buffer,
                                       const TipoSyncPrograma& p) {
  const LauncherSettings& settings = estado_.Configuracion;
  TipoArregloByte bytes;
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
  const bool resultado = cliente.SincronizarProgramasGenerarPaquetes(
      IDUsuario, p.Archivo, bytes, settings.BloqueDeDatosValor, paquetes);
  buffer.Write(bytes.data(), bytes.size());
  // Before each packet the text shows its position, for example "file (2/5)".
  const ProgresoPaquetes progreso{.before_fetch = [&](int i, int n) {
    pantalla_.MostrarTextoDescarga(p.Archivo + " (" + std::to_string(i) + "/" + std::to_string(n) +
                                   ")");
  }};
  (void)TraerPaquetes(cliente, IDUsuario, paquetes, buffer, bytes, resultado, progreso);
  return true;  // only the bytes are used, not the results
}

std::optional<DownloadDestination> ProgramDownload::Colocar(MemoryStream& buffer,
                                                            const TipoSyncPrograma& p) {
  const std::size_t size = buffer.Size();
  // The destination is worked out before placing so that its es_lanzador reaches the pass on
  // success.
  const DownloadDestination destino = DownloadDestinationOf(estado_.RutaAplicacion, p.Archivo);
  const platform::Outcome colocado = ColocarPrograma(buffer, p, destino, publishers_, archivos_);
  if (colocado) {
    platform::LogLine("placed " + p.Archivo + " (" + std::to_string(size) + " bytes received)");
    return destino;
  }
  platform::LogLine("cannot place " + p.Archivo + ": " + colocado.Described());
  DatosAviso aviso = AvisoDeSesion(estado_, kCodigoNoPuedeGrabar);
  // A check that refused the file has the notice's own text; an error is quoted.
  if (!colocado.Kind().empty()) {
    // An address that does not resolve replaces the description with the no-internet text.
    if (!ServidorResuelve(estado_.Configuracion.service.URLServ)) {
      aviso.Descripcion = PorIdioma(estado_.Idioma, "No pose autorizacion para acceder a internet",
                                    "No authorization to access the internet");
    }
    aviso.Detalle = DetalleDeError(colocado.Kind(), colocado.Reason());
  }
  pantalla_.CursorNormal();
  ui_.MostrarAviso(aviso);
  terminar_();
  return std::nullopt;
}

}  // namespace xamu
