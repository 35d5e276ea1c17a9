// The update offer and the download of program files.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <cmath>

#include "installation/destino.h"
#include "installation/instalar_preparados.h"
#include "installation/layout.h"
#include "launcher/cargar_xamu.h"
#include "launcher/colocar_programa.h"
#include "launcher/descarga_directa.h"
#include "launcher/lanzador.h"
#include "platform/ascii_text.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/run_log.h"
#include "service/paquetes.h"
#include "ui/codigos.h"
#include "ui/cursor.h"

namespace xamu {
namespace {

// What a notice appends of the error that caused it.
std::string DetalleDeError(const std::string& kind, const std::string& message) {
  // Builds the detail a notice appends: kind "X" and message "Y" give ". X. Y", which follows the
  // notice's description.
  return ". " + kind + ". " + message;
}

}  // namespace

// Reads the session's program list into ArregloSyncProgramas and shows the offer with how many of
// those files are already among the local ones, for example 3 of 8. The cursor is set back to
// normal first because the user must now choose.
void Lanzador::OfertaActualizacion() {
  ArregloSyncProgramas = LeerListaProgramas(estado_.Sesion.ArregloProgramas);
  platform::LogLine("update offered: " + std::to_string(ArregloSyncProgramas.size()) + " files");
  ui::CursorNormal();
  ventana_.EstablecerOpciones(ContarPresentes(ArregloSyncProgramas, estado_.ArregloArchivosLocales),
                              ArregloSyncProgramas.size());
  ventana_.MostrarOferta();
}

// Acts on the chosen option. "No update" goes straight to the synchronization. "Missing files"
// unmarks each entry already present locally. "Every file" keeps the marks as read. When the pass
// reports a failed direct download, SW_HTML_SOAP is already true, so the same click runs once more
// through the service. That second pass cannot return false, because it never takes the direct
// path.
void Lanzador::btnContinuarClick() {
  platform::LogLine(std::string("update choice: ") + (ventana_.rbNoActualizar->isChecked() ? "none"
                                                      : ventana_.rbActualizarFaltantes->isChecked()
                                                          ? "the missing files"
                                                          : "every file"));
  if (ventana_.rbNoActualizar->isChecked()) {
    ventana_.MostrarProgreso();
    IniciarSincronizacion();
    return;
  }
  if (ventana_.rbActualizarFaltantes->isChecked()) {
    // Status false keeps an entry out of Descargar's loop. Entries not present keep the Status
    // they were read with.
    for (TipoSyncPrograma& p : ArregloSyncProgramas) {
      if (EstaPresente(p.Archivo, estado_.ArregloArchivosLocales)) p.Status = false;
    }
  }
  // Set only when the pass stopped on a failed direct download, so the retry at the end happens at
  // most once per click.
  bool por_servicio = false;
  {
    MemoryStream buffer;
    // Descargar returns false only for a failed direct download. When it throws instead,
    // por_servicio stays false and no retry follows.
    try {
      por_servicio = !Descargar(buffer);
    } catch (const std::exception& e) {
      platform::LogLine("download error " + KindName(e) + ": " + e.what());
      // Shown as any unexpected error of a click; the window stays on the offer, so the
      // user may confirm again or cancel.
      ui::CursorNormal();
      QMessageBox::critical(&ventana_, QApplication::applicationDisplayName(),
                            QString::fromStdString(e.what()));
    }
    // Skipped once the process was ended or Panel3 is no longer visible, so a step that left the
    // offer keeps the cursor it set.
    if (!terminado_ && ventana_.Panel3->isVisible()) ui::CursorNormal();
    // The download text is emptied whatever the outcome, so a repeated click starts without a
    // stale file name.
    ventana_.lblDesarrollo->clear();
  }
  // A direct download failed: everything still marked is fetched through the service.
  if (por_servicio) btnContinuarClick();
}

// Fetches each marked file directly or through the service, places it, and notes whether the
// launcher's own executable or the settings file came. Returns false only when a direct download
// threw. Every other end returns true, including those where the process was ended.
bool Lanzador::Descargar(MemoryStream& buffer) {
  const LauncherSettings& settings = estado_.Configuracion;
  GrabarTipoComunicacion(estado_.RutaAplicacion, SW_HTML_SOAP ? 1 : 0);
  ui::CursorEspera();
  std::unique_ptr<ISincronizacion> cliente;
  // The client exists only on the service path; the direct path never dereferences it.
  if (SW_HTML_SOAP) cliente = CrearClienteSincronizacion(settings.service);
  QLabel& desarrollo = *ventana_.lblDesarrollo;
  const auto mostrar = [&](const std::string& texto) {
    desarrollo.setText(QString::fromStdString(texto));
    desarrollo.repaint();
  };
  // WorkBegin stores the file's size. Work shows the rounded share received, so 512 of 2048 bytes
  // gives 25%. A total of 0 skips the division and leaves the text as it was, though it is still
  // repainted.
  const ProgresoDescarga progreso{
      .WorkBegin = [this](std::int64_t total) { TamanoTotal = total; },
      .Work =
          [&, this](std::int64_t recibidos) {
            if (TamanoTotal != 0) {
              const auto porcentaje = std::llround(static_cast<double>(recibidos) * 100.0 /
                                                   static_cast<double>(TamanoTotal));
              desarrollo.setText(QString::fromStdString(ArchivoDescarga + "    (" +
                                                        std::to_string(porcentaje) + "%)"));
            }
            desarrollo.repaint();
          },
      .WorkEnd = [&, this] { mostrar(ArchivoDescarga + "    (100%)"); }};

  desarrollo.show();
  bool lanzador = false;
  bool configuracion = false;
  for (const TipoSyncPrograma& p : ArregloSyncProgramas) {
    if (!p.Status) continue;
    // One buffer serves every file and is emptied first, so no bytes of the previous file are
    // placed with this one.
    buffer.Clear();
    mostrar(p.Archivo);
    ArchivoDescarga = p.Archivo;
    if (!SW_HTML_SOAP) {
      try {
        DescargarDirecto(DireccionPrograma(settings.service.URLServ, p.Archivo), settings.service,
                         buffer, progreso);
      } catch (const std::exception& e) {
        platform::LogLine("direct download of " + p.Archivo + " failed (" + e.what() +
                          "): every file through the service");
        // The retry pass starts again from the first marked entry, so files already placed
        // directly are fetched again through the service.
        SW_HTML_SOAP = true;
        return false;
      }
    } else if (!TraerPorServicio(*cliente, buffer, p, mostrar)) {
      return true;
    }
    if (!Colocar(buffer, p)) return true;
    // The flags accumulate over the pass: one launcher file anywhere in the list is enough to skip
    // the synchronization.
    lanzador = lanzador || DestinoDe(estado_.RutaAplicacion, p.Archivo).es_lanzador;
    configuracion = configuracion || platform::EqualsIgnoringCase(p.Archivo, kArchivoConfiguracion);
  }
  desarrollo.hide();
  ventana_.MostrarProgreso();
  // When the launcher's own executable came, the session is handed to the main application and the
  // process ends, instead of synchronizing.
  if (lanzador) {
    // The synchronization, whose installer would put the staged settings in place, does
    // not run: they are put in place here.
    if (configuracion && !InstalarConfiguracionPreparada(estado_.RutaAplicacion)) {
      ui::CursorNormal();
      // The catalogue has no description for this code: the notice shows the code line.
      ui_.MostrarAviso(AvisoDeSesion(estado_, kCodigoNoCopiaIni, true));
      Terminar();
      return true;
    }
    CargarXamu(estado_, IDPaisInterno, ui_);
    Terminar();
    return true;
  }
  IniciarSincronizacion();
  return true;
}

// Without BloqueDeDatosStatus the file comes in one call. A failure there shows the connection
// notice, quoting the error, and ends the process. With it, the first call returns the first block
// and the packet count, and TraerPaquetes appends the rest. Errors on that path are not caught
// here and reach the click's handler.
bool Lanzador::TraerPorServicio(ISincronizacion& cliente, MemoryStream& buffer,
                                const TipoSyncPrograma& p,
                                const std::function<void(const std::string&)>& mostrar) {
  const LauncherSettings& settings = estado_.Configuracion;
  TipoArregloByte bytes;
  if (!settings.BloqueDeDatosStatus) {
    try {
      (void)cliente.SincronizarProgramas(p.Archivo, bytes);  // only the bytes are used
    } catch (const std::exception& e) {
      platform::LogLine("transfer of " + p.Archivo + " failed: " + KindName(e) + ": " + e.what());
      ui::CursorNormal();
      DatosAviso aviso = AvisoDeSesion(estado_, kCodigoFallaConexion);
      aviso.Detalle = DetalleDeError(KindName(e), e.what());
      ui_.MostrarAviso(aviso);
      Terminar();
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
    mostrar(p.Archivo + " (" + std::to_string(i) + "/" + std::to_string(n) + ")");
  }};
  (void)TraerPaquetes(cliente, IDUsuario, paquetes, buffer, bytes, resultado, progreso);
  return true;  // only the bytes are used, not the results
}

// On failure it shows the cannot-record notice, ends the process and returns false. An empty error
// kind keeps the notice's own text. Otherwise the error is quoted, and the description becomes the
// no-internet text when the server's address does not resolve.
bool Lanzador::Colocar(MemoryStream& buffer, const TipoSyncPrograma& p) {
  const std::size_t size = buffer.Size();
  const ColocacionPrograma colocado = ColocarPrograma(buffer, p, estado_.RutaAplicacion);
  if (colocado) {
    platform::LogLine("placed " + p.Archivo + " (" + std::to_string(size) + " bytes received)");
    return true;
  }
  DatosAviso aviso = AvisoDeSesion(estado_, kCodigoNoPuedeGrabar);
  if (colocado.error_kind.empty()) {
    platform::LogLine("cannot place " + p.Archivo);
  } else {
    platform::LogLine("cannot place " + p.Archivo + ": " + colocado.error_kind + ": " +
                      colocado.error_message);
    if (!ServidorResuelve(estado_.Configuracion.service.URLServ)) {
      aviso.Descripcion = PorIdioma(estado_.Idioma, "No pose autorizacion para acceder a internet",
                                    "No authorization to access the internet");
    }
    aviso.Detalle = DetalleDeError(colocado.error_kind, colocado.error_message);
  }
  ui::CursorNormal();
  ui_.MostrarAviso(aviso);
  Terminar();
  return false;
}

}  // namespace xamu
