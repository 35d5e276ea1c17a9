#pragma once

#include <string>

// Where a program file goes: fetched by the launcher's update, or staged by the
// synchronization and installed from Work1.
namespace xamu {

// Where a downloaded file is written, by the text after its name's first dot (the whole
// name when it has none).
struct DownloadDestination {
  std::string carpeta;       // RutaAplicacion, or one of its subfolders, with the separator
  bool es_lanzador = false;  // the launcher's own executable, staged in Work1
  bool comprimido = true;    // every file arrives compressed except a RES file
  bool ejecutable = false;   // EXE: written with execute permission
};
DownloadDestination DownloadDestinationOf(const std::string& RutaAplicacion,
                                          const std::string& Archivo);

// Where a file staged in Work1 is installed, by the text after its name's last dot:
// a program (EXE) into RutaAplicacion, anything else into Comp.
struct InstalledDestination {
  std::string carpeta;    // with the separator
  bool programa = false;  // installed read-only
};
InstalledDestination InstalledDestinationOf(const std::string& RutaAplicacion,
                                            const std::string& nombre);

}  // namespace xamu
