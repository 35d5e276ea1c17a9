/*
 * Builds the inventory of the installation's files. Each pattern is listed in turn, and folders,
 * hidden files and system files are dropped. Each program file gets its last-write time as a DOS
 * date-time. The program list becomes a stream of (UTF-16 name, 32-bit date) pairs and the dataset
 * list a stream of names. Each stream is compressed on its own, and the program names are also
 * kept plain.
 */
#include "launcher/inventario.h"

#include "encoding/compresion.h"
#include "encoding/writer.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/text_encoding.h"

namespace xamu {
namespace {

struct Patron {
  const char* carpeta;  // relative to the application folder, "" for itself
  const char* nombre;
};

// The order of these entries is the order of the listing: files in the application folder and
// "Comp" come first, and the ".bpl" and ".bat" files of the application folder come last.
constexpr Patron kPatronesProgramas[] = {{"", "*.exe"},     {"Comp", "*.dll"}, {"Comp", "*.ocx"},
                                         {"Comp", "*.res"}, {"Comp", "*.rav"}, {"Comp", "*.fr3"},
                                         {"Comp", "*.reg"}, {"Comp", "*.ini"}, {"Comp", "*.skin"},
                                         {"", "*.bpl"},     {"", "*.bat"}};
constexpr Patron kPatronDatasets = {kCarpetaArchivosCDS, "*.cds"};

std::string CarpetaDe(const std::string& RutaAplicacion, const Patron& patron) {
  // An empty carpeta names the application folder itself. For example, {"Comp", "*.dll"} lists
  // SubfolderPath(RutaAplicacion, "Comp").
  return *patron.carpeta != '\0' ? SubfolderPath(RutaAplicacion, patron.carpeta) : RutaAplicacion;
}

std::vector<platform::FolderEntry> ArchivosDe(const std::string& RutaAplicacion,
                                              const Patron& patron,
                                              platform::FileSystem& archivos) {
  std::vector<platform::FolderEntry> encontrados;
  for (platform::FolderEntry& entry :
       archivos.ListFolder(CarpetaDe(RutaAplicacion, patron), patron.nombre)) {
    const platform::FileAttributes& a = entry.attributes;
    if (!a.directory && !a.hidden && !a.system) encontrados.push_back(std::move(entry));
  }
  return encontrados;
}

}  // namespace

ListadoInventario ListarInventario(const std::string& RutaAplicacion,
                                   platform::FileSystem& archivos) {
  ListadoInventario listado;
  for (const Patron& patron : kPatronesProgramas) {
    const std::string carpeta = CarpetaDe(RutaAplicacion, patron);
    for (const platform::FolderEntry& entry : ArchivosDe(RutaAplicacion, patron, archivos)) {
      // A file whose write time cannot be read is kept, with a date of 0.
      const std::optional<double> fecha = archivos.LastWriteTime(carpeta + entry.name);
      listado.programas.push_back(
          {entry.name, fecha ? platform::FloatDateToDosDateTime(*fecha) : 0});
    }
  }
  for (const platform::FolderEntry& entry : ArchivosDe(RutaAplicacion, kPatronDatasets, archivos)) {
    listado.datasets.push_back(entry.name);
  }
  return listado;
}

MemoryStream EscribirListaProgramas(const std::vector<ArchivoLocal>& programas) {
  MemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteListBegin();
    for (const ArchivoLocal& archivo : programas) {
      // Names are stored as UTF-16 in the stream, whatever their length.
      writer.WriteString(Utf8ToUtf16(archivo.nombre));
      // The 32-bit pattern of the DOS date-time, as the peers read it back.
      writer.WriteInteger(static_cast<std::int32_t>(archivo.fecha_dos));
    }
    writer.WriteListEnd();
  }
  return stream;
}

MemoryStream EscribirListaDatasets(const std::vector<std::string>& datasets) {
  MemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteListBegin();
    for (const std::string& nombre : datasets) writer.WriteString(Utf8ToUtf16(nombre));
    writer.WriteListEnd();
  }
  return stream;
}

Inventario ConstruirInventario(const ListadoInventario& listado) {
  Inventario inventario;
  // The plain names follow the same order as the compressed list, without dates.
  inventario.ArregloInventario = ComprimirArreglo(EscribirListaProgramas(listado.programas));
  for (const ArchivoLocal& archivo : listado.programas) {
    inventario.ArregloArchivosLocales.push_back(archivo.nombre);
  }
  // An installation with no dataset files still gives a compressed list, one that holds only its
  // begin and end markers.
  inventario.ArregloArchivosCDS = ComprimirArreglo(EscribirListaDatasets(listado.datasets));
  return inventario;
}

}  // namespace xamu
