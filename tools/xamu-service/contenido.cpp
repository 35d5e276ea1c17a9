/*
 * Builds the service's synchronization content from a folder holding a session file, a programs
 * folder and a tables folder. Program files become entries with IDObjeto 1 and are compressed
 * unless they count as .RES. Table files are read through LeerTablaFuente, and their data is
 * compressed. Both kinds of entry are built inside forms_->Get, keyed by the path and a kind
 * string. Entradas lists the session's programs, then every table sorted by IDObjeto and name.
 * ListaActualizaciones writes a compressed list of names and dates. Verificar runs both only so
 * that any EContentError comes out.
 */
#include "contenido.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "contenido_error.h"
#include "encoding/compresion.h"
#include "encoding/writer.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "tabla_fuente.h"

namespace xamu::servicio {
namespace {

// Only program entries may carry this IDObjeto: Tabla rejects a table source that declares it.
constexpr std::int16_t kIDObjetoPrograma = 1;

TipoArregloByte LeerBytes(const std::filesystem::path& archivo) {
  auto bytes = platform::ReadFileBytes(archivo.string());
  if (!bytes) throw EContentError(archivo.string() + ": cannot be read");
  return std::move(*bytes);
}

double FechaDe(const std::filesystem::path& archivo) {
  const auto fecha = platform::LastWriteTime(archivo.string());
  if (!fecha) throw EContentError(archivo.string() + ": its date cannot be read");
  return *fecha;
}

TipoArregloByte Comprimir(TipoArregloByte bytes) {
  return ComprimirArreglo(MemoryStream(std::move(bytes)));
}

// The date is the file's last write time, and a file whose date cannot be read throws
// EContentError.
Archivo1Sincronizacion EntradaPrograma(const std::filesystem::path& archivo,
                                       TipoArregloByte datos) {
  Archivo1Sincronizacion e;
  e.IDObjeto = kIDObjetoPrograma;
  e.Nombre = archivo.filename().string();
  e.Fecha = FechaDe(archivo);
  e.Datos = std::move(datos);
  return e;
}

// The download places a file by the text after its first dot...
bool EsResParaDescarga(std::string_view nombre) {
  const std::size_t dot = nombre.find('.');
  return dot != std::string_view::npos &&
         platform::EqualsIgnoringCase(nombre.substr(dot + 1), "RES");
}

// ...while the synchronization driver looks from the last dot on.
bool EsResParaSincronizacion(std::string_view nombre) {
  const std::size_t dot = nombre.rfind('.');
  return dot != std::string_view::npos && platform::EqualsIgnoringCase(nombre.substr(dot), ".RES");
}

// Runs `trabajo` for 0 to n - 1 on as many threads as the machine has cores, each index once;
// the first error any of them raised is raised once all have ended.
void EnCadaNucleo(std::size_t n, const std::function<void(std::size_t)>& trabajo) {
  // The thread count is min(n, cores), with at least one core assumed because hardware_concurrency
  // may report 0. For n = 0, no extra thread starts and the loop body never runs.
  const std::size_t hilos =
      std::min<std::size_t>(n, std::max(1u, std::thread::hardware_concurrency()));
  std::atomic<std::size_t> siguiente = 0;
  std::mutex mutex;
  std::exception_ptr error;
  const auto trabajar = [&] {
    // The atomic post-increment hands each index to exactly one thread. A thread leaves as soon as
    // it draws an index of n or more.
    for (std::size_t i = siguiente++; i < n; i = siguiente++) {
      try {
        trabajo(i);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (!error) error = std::current_exception();
      }
    }
  };
  std::vector<std::thread> otros;
  // The count starts at 1 because the calling thread is itself one of the workers, through the
  // trabajar() call below.
  for (std::size_t h = 1; h < hilos; ++h) otros.emplace_back(trabajar);
  trabajar();
  for (std::thread& hilo : otros) hilo.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace

Sesion Contenido::LeerSesion() const {
  return servicio::LeerSesion(carpeta_ / kArchivoSesion);
}

std::optional<std::filesystem::path> Contenido::BuscarPrograma(std::string_view nombre) const {
  // The error_code overload means a missing or unreadable programs folder yields no entries, so
  // the result is nullopt rather than an exception.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(carpeta_ / kCarpetaProgramas, error)) {
    // Only the folder's own files: a link could name any file on the machine.
    if (entry.is_regular_file() && !entry.is_symlink() &&
        platform::EqualsIgnoringCase(entry.path().filename().string(), nombre)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

std::filesystem::path Contenido::Programa(std::string_view nombre) const {
  auto archivo = BuscarPrograma(nombre);
  // The message names the session file, because that file asked for a program that is not there.
  if (!archivo) {
    throw EContentError((carpeta_ / kArchivoSesion).string() + " names " + std::string(nombre) +
                        ", which is not in " + kCarpetaProgramas + "/");
  }
  return *archivo;
}

PreparedForms::Form Contenido::ProgramaComprimido(const std::filesystem::path& archivo) const {
  return forms_->Get(archivo, "programa",
                     [&] { return EntradaPrograma(archivo, Comprimir(LeerBytes(archivo))); });
}

PreparedForms::Form Contenido::Tabla(const std::filesystem::path& archivo) const {
  return forms_->Get(archivo, "tabla", [&] {
    TablaFuente fuente = LeerTablaFuente(archivo);
    if (fuente.IDObjeto == kIDObjetoPrograma) {
      throw EContentError(archivo.string() + ": IDObjeto 1 marks program files, not tables");
    }
    Archivo1Sincronizacion e;
    e.IDObjeto = fuente.IDObjeto;
    e.Nombre = std::move(fuente.Nombre);
    e.Datos = Comprimir(std::move(fuente.datos));
    return e;
  });
}

TipoArregloByte Contenido::ProgramaParaDescarga(const std::filesystem::path& archivo) const {
  // A .RES file, by its first-dot rule, goes out as it is read from disk. Any other program goes
  // out as its compressed entry's data.
  if (EsResParaDescarga(archivo.filename().string())) return LeerBytes(archivo);
  return ProgramaComprimido(archivo)->Datos;
}

SincronizacionArchivoInformacion Contenido::Entradas(const Sesion& sesion) const {
  SincronizacionArchivoInformacion entradas;
  // Programs come first, in the session's order. Tables follow them.
  for (const std::string& nombre : sesion.sincronizacion) {
    const std::filesystem::path archivo = Programa(nombre);
    entradas.push_back(EsResParaSincronizacion(archivo.filename().string())
                           ? EntradaPrograma(archivo, LeerBytes(archivo))
                           : *ProgramaComprimido(archivo));
  }

  std::vector<std::filesystem::path> archivos;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(carpeta_ / kCarpetaTablas, error)) {
    if (entry.is_regular_file() && !entry.is_symlink() &&
        entry.path().extension() == kExtensionTabla) {
      archivos.push_back(entry.path());
    }
  }
  // Unlike BuscarPrograma, a failed listing of the tables folder is thrown as an error.
  if (error) throw EContentError((carpeta_ / kCarpetaTablas).string() + ": " + error.message());

  // Each slot is written by one thread only, so filling it needs no lock.
  std::vector<PreparedForms::Form> tablas(archivos.size());
  EnCadaNucleo(archivos.size(), [&](std::size_t i) { tablas[i] = Tabla(archivos[i]); });
  // Sorting makes the result independent of the order the threads finished in. For example, (3,
  // "B") comes before (5, "A"), and (3, "A") comes before (3, "B").
  std::sort(tablas.begin(), tablas.end(), [](const auto& a, const auto& b) {
    return a->IDObjeto != b->IDObjeto ? a->IDObjeto < b->IDObjeto : a->Nombre < b->Nombre;
  });
  for (const PreparedForms::Form& tabla : tablas) entradas.push_back(*tabla);
  // Longitud is filled last for every entry, including raw .RES programs, as the size of Datos
  // narrowed to 32 bits.
  for (Archivo1Sincronizacion& e : entradas) e.Longitud = static_cast<std::int32_t>(e.Datos.size());
  return entradas;
}

TipoArregloByte Contenido::ListaActualizaciones(const Sesion& sesion) const {
  // Bytes already held in the session take precedence over building the list. An empty update list
  // gives an empty array, not a compressed empty list.
  if (sesion.lista_en_bytes) return *sesion.lista_en_bytes;
  if (sesion.actualizados.empty()) return {};
  MemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteListBegin();
    for (const std::string& nombre : sesion.actualizados) {
      const std::filesystem::path archivo = Programa(nombre);
      writer.WriteString(Utf8ToUtf16(archivo.filename().string()));
      writer.WriteFloat(FechaDe(archivo));
    }
    writer.WriteListEnd();
  }
  return ComprimirArreglo(std::move(stream));
}

void Contenido::Verificar() const {
  const Sesion sesion = LeerSesion();
  // The results are discarded. Both calls run only so that a missing program, an unreadable file
  // or a bad table throws here.
  ListaActualizaciones(sesion);
  Entradas(sesion);
}

}  // namespace xamu::servicio
