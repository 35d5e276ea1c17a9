#include "sync/sincronizar_formatos.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "encoding/compresion.h"
#include "encoding/errors.h"
#include "installation/layout.h"
#include "installation/place_file.h"
#include "installation/staged_set.h"
#include "installation/write_checks.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"
#include "platform/run_log.h"
#include "sync/progreso_sincronizacion.h"
#include "tables/catalogo.h"
#include "tables/errors.h"
#include "tables/grabar_tabla.h"
#include "ui/codigos.h"

namespace xamu {
namespace {

constexpr std::int16_t kIDObjetoPrograma = 1;

// One run of the driver over the entries of an answer.
class EntryPasses {
 public:
  EntryPasses(CodigosSesion& codigos, TipoArregloByte& ArregloDeBytes,
              const std::string& RutaAplicacion, const EntornoSincronizacion& entorno)
      : CodigoError_(codigos.CodigoError),
        Status_(codigos.Status),
        ArregloDeBytes_(ArregloDeBytes),
        ruta_(RutaAplicacion),
        entorno_(entorno),
        archivos_(entorno.archivos),
        publishers_(entorno.settings.publishers) {}

  // The folders ensured and probed; false with `texto_error` set when one cannot be written.
  bool PrepararCarpetas(std::string& texto_error) {
    for (const std::string& carpeta :
         {ruta_ + kCarpetaArchivosCDS, ruta_ + kCarpetaTemporales, StagingFolder(ruta_),
          ruta_ + kCarpetaWork1, ruta_ + kCarpetaComp}) {
      // Not checked here: the probe below finds a folder that is missing, and the first
      // program file staged one that is.
      if (!archivos_.IsExistingFolder(carpeta)) (void)archivos_.CreateFolder(carpeta);
    }
    for (const std::string& carpeta :
         {ruta_, ruta_ + kCarpetaArchivosCDS, ruta_ + kCarpetaTemporales, ruta_ + kCarpetaWork1,
          ruta_ + kCarpetaComp}) {
      if (!PuedeGrabarEnCarpeta(carpeta, archivos_)) {
        texto_error = "Folder: " + carpeta + "is write protected";
        return false;
      }
    }
    return true;
  }

  // Both passes. What they leave in `confirmation_due` and `all_good` also counts when an error
  // escapes them.
  void RunBothPasses(const SincronizacionArchivoInformacion& entradas) {
    entorno_.Fase = 2;
    confirmation_due = !entradas.empty();
    FirstPass(entradas);
    if (!lanzador_visto_ && !entradas.empty()) {
      for (const Archivo1Sincronizacion& e : entradas) {
        FillEntryStream(e);
        if (BuscarTabla(e.IDObjeto) != nullptr) {
          GrabarTablaCDS(e.IDObjeto, Carpeta(e), e.Nombre, stream_, CodigoError_, archivos_);
          tablas_grabadas_ = tablas_grabadas_ || CodigoError_ == 0;
          if (CodigoError_ == kCodigoNoPuedeGrabar) NoPuedeGrabar();
          platform::LogLine(CodigoError_ == 0 ? "table " + e.Nombre + " written"
                                              : "table " + e.Nombre + " not written: code " +
                                                    std::to_string(CodigoError_));
        }
        if (CodigoError_ != 0) {
          confirmation_due = all_good = false;
          break;
        }
      }
    }
    stream_.Clear();
    FlushTables();
  }

  // A first pass that did not end: what it staged is not a whole set. Also called when an
  // error escapes the passes.
  void DiscardStaged() {
    if (staging_) DiscardStagedSet(ruta_, archivos_);
    staging_ = false;
  }

  DatosAviso Aviso(std::uint16_t codigo, bool MostrarCodigo = false) const {
    DatosAviso aviso = entorno_.settings.sesion;
    aviso.CodigoError = codigo;
    aviso.Status = Status_;
    aviso.MostrarCodigo = MostrarCodigo;
    return aviso;
  }

  bool confirmation_due = false;  // SincronizarConfirmar is to be sent
  bool all_good = true;           // no entry failed

 private:
  std::string Carpeta(const Archivo1Sincronizacion& e) const {
    return e.IDObjeto == kIDObjetoPrograma ? StagingFolder(ruta_)
                                           : SubfolderPath(ruta_, kCarpetaArchivosCDS);
  }

  // The program files staged apart, then moved into Work1 as a set once every one of them
  // has arrived; on the first that fails, none.
  void FirstPass(const SincronizacionArchivoInformacion& entradas) {
    if (std::ranges::none_of(entradas, [](const Archivo1Sincronizacion& e) {
          return e.IDObjeto == kIDObjetoPrograma;
        })) {
      for (const Archivo1Sincronizacion& e : entradas) entorno_.Fase = FaseDe(e);
      return;
    }
    if (const platform::Outcome cleared = ClearStaging(ruta_, archivos_); !cleared) {
      platform::LogLine("the staging folder cannot be cleared: " + cleared.Described());
      FailFirstPass();
      return;
    }
    staging_ = true;
    for (const Archivo1Sincronizacion& e : entradas) {
      // A table's data is decompressed in the second pass, where it is used; here it would
      // be decompressed only to be thrown away.
      if (e.IDObjeto != kIDObjetoPrograma) {
        entorno_.Fase = FaseDe(e);
        continue;
      }
      FillEntryStream(e);
      GrabarPrograma(e);
      if (CodigoError_ != 0) {
        confirmation_due = all_good = false;
        DiscardStaged();
        return;
      }
    }
    staging_ = false;
    if (const platform::Outcome committed = CommitStagedSet(ruta_, archivos_); !committed) {
      platform::LogLine("the staged set is moved on later: " + committed.Described());
      FailFirstPass();
    }
  }

  void FailFirstPass() {
    NoPuedeGrabar();
    confirmation_due = all_good = false;
  }

  // The tables' new names on the disk before the service is told that they arrived.
  void FlushTables() {
    if (!tablas_grabadas_) return;
    const std::string carpeta = SubfolderPath(ruta_, kCarpetaArchivosCDS);
    if (const platform::Outcome flushed = archivos_.FlushFolder(carpeta); !flushed) {
      platform::LogLine("cannot flush " + carpeta + ": " + flushed.Reason());
      confirmation_due = all_good = false;
      if (CodigoError_ == 0) NoPuedeGrabar();
    }
  }

  static std::int16_t FaseDe(const Archivo1Sincronizacion& e) {
    return static_cast<std::int16_t>(e.IDObjeto + 100);
  }

  // Fase, the entry stream (raw for a RES file, decompressed otherwise) and CodigoError 0.
  void FillEntryStream(const Archivo1Sincronizacion& e) {
    entorno_.Fase = FaseDe(e);
    // Emptied first, so that the stream holds this entry's bytes alone whatever came before.
    stream_.Clear();
    ArregloDeBytes_ = e.Datos;
    descomprimido_ = true;
    if (HasExtension(e.Nombre, "RES")) {
      ArregloAStream(stream_, ArregloDeBytes_);
    } else {
      // A 7z archive that does not extract fails like DEFLATE that does not inflate: the entry
      // is refused with its own code instead of abandoning the install as if nothing failed.
      try {
        descomprimido_ = DescomprimirArreglo(stream_, ArregloDeBytes_);
      } catch (const ESevenZipError& ex) {
        platform::LogLine("entry " + e.Nombre + ": " + ex.what());
        stream_.Clear();
        descomprimido_ = false;
      }
    }
    CodigoError_ = 0;
  }

  // Notice 24, with what the notice adds of the cause when there is more to say.
  void NoPuedeGrabar(std::string Detalle = {}) {
    DatosAviso aviso = Aviso(kCodigoNoPuedeGrabar);
    aviso.Detalle = std::move(Detalle);
    entorno_.ui.MostrarAviso(aviso);
    CodigoError_ = kCodigoNoPuedeGrabar;
  }

  void GrabarPrograma(const Archivo1Sincronizacion& e) {
    try {
      // Data that did not decompress is no program file. A RES file comes as it is: only
      // its announced length can tell that it was cut.
      const bool cortado = HasExtension(e.Nombre, "RES") && e.Longitud > 0 &&
                           e.Datos.size() < static_cast<std::size_t>(e.Longitud);
      if (!descomprimido_ || cortado) {
        platform::LogLine("program file " + e.Nombre + " refused: its data is cut or corrupt");
        NoPuedeGrabar();
        return;
      }
      const PlacementOutcome colocado = PlaceProgramFile(
          Carpeta(e), e.Nombre, stream_.Bytes(),
          {.executable = HasExtension(e.Nombre, "EXE"), .date = e.Fecha}, archivos_);
      if (!colocado.written) {
        platform::LogLine("program file " + e.Nombre +
                          " not staged: " + colocado.written.Described());
        NoPuedeGrabar();
        return;
      }
      if (const platform::Outcome admitido = AdmitProgramFile(Carpeta(e) + e.Nombre, publishers_);
          !admitido) {
        NoPuedeGrabar(". " + e.Nombre + ": " + admitido.Reason());
        return;
      }
      if (!colocado.fresh) NoPuedeGrabar();
      const std::string nombre = platform::UpperAscii(e.Nombre);
      if (nombre.find("LAUNCHER") != std::string::npos ||
          nombre.find("XAMUWEBIP") != std::string::npos) {
        confirmation_due = false;
      }
      if (nombre.find("LAUNCHER") != std::string::npos) lanzador_visto_ = true;
      if (!colocado.dated) NoPuedeGrabar();
    } catch (const std::exception& ex) {
      platform::LogLine("program file " + e.Nombre + " not staged: " + KindName(ex) + ": " +
                        ex.what());
      NoPuedeGrabar();
    }
  }

  std::int16_t& CodigoError_;
  const std::int32_t& Status_;
  TipoArregloByte& ArregloDeBytes_;
  const std::string& ruta_;
  const EntornoSincronizacion& entorno_;
  platform::FileSystem& archivos_;
  PinnedPublishers publishers_;
  MemoryStream stream_;
  bool staging_ = false;       // the first pass is staging a set
  bool descomprimido_ = true;  // the entry's data inflated (an empty result may be valid)
  bool lanzador_visto_ = false;
  bool tablas_grabadas_ = false;  // the second pass wrote a table
};

}  // namespace

void SincronizarFormatos(const SolicitudSincronizacion& solicitud, CodigosSesion& codigos,
                         TipoArregloByte& ArregloDeBytes, const std::string& RutaAplicacion,
                         std::string& texto_error, const EntornoSincronizacion& entorno) {
  const SyncSettings& settings = entorno.settings;
  std::string& paso = entorno.PasoSincronizacion;
  entorno.Fase = 0;
  const std::unique_ptr<ISincronizacion> cliente = settings.CrearCliente();

  bool resultado = false;
  SincronizacionArchivoInformacion entradas;
  if (!settings.BloqueDeDatosStatus) {
    paso = "1 / 1";
    TipoArregloSmallInt formatos;
    resultado = cliente->Sincronizar(
        solicitud.IDCliente, solicitud.IDUsuario, entradas, ArregloDeBytes, solicitud.IDFormato,
        solicitud.ObligarSincronizarFormatos, solicitud.DebeSincronizarProgramas,
        codigos.CodigoError, codigos.ProximaAccion, codigos.Status, formatos);
  } else {
    SolicitudSincronizacion en_paquetes = solicitud;
    en_paquetes.TamanoPaquete = settings.BloqueDeDatosValor;
    RespuestaSincronizacion respuesta{codigos, {}, {}};
    resultado = SincronizarEnPaquetes(*cliente, en_paquetes, ArregloDeBytes, respuesta,
                                      ProgresoSincronizacion(entorno.ui, settings.caption, paso));
    codigos = respuesta.codes;
    entradas = std::move(respuesta.entradas);
  }
  if (!resultado || codigos.CodigoError != 0) return;

  EntryPasses pasadas(codigos, ArregloDeBytes, RutaAplicacion, entorno);
  try {
    entorno.Fase = 1;
    paso = "T : 003";
    if (!pasadas.PrepararCarpetas(texto_error)) return;
    pasadas.RunBothPasses(entradas);
  } catch (const std::exception& e) {
    platform::LogLine("install abandoned: " + KindName(e) + ": " + e.what());
    // The rest of the install is abandoned; a confirmation still due becomes a notice.
    pasadas.all_good = false;
    pasadas.DiscardStaged();
  }
  paso = "T : 004";
  entradas.clear();
  if (!pasadas.confirmation_due) return;
  if (pasadas.all_good) {
    cliente->SincronizarConfirmar(solicitud.IDUsuario, true, codigos.CodigoError,
                                  codigos.ProximaAccion, codigos.Status, solicitud.IDFormato);
  } else {
    entorno.ui.MostrarAviso(pasadas.Aviso(CodigoDeAviso(codigos.CodigoError), true));
  }
}

}  // namespace xamu
