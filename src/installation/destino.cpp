/*
 * Maps a file name to the folder under RutaAplicacion where it is written or installed, and to how
 * it is handled there. Downloads are classed by the text after the first dot, installs by the text
 * after the last.
 */
#include "installation/destino.h"

#include "installation/layout.h"
#include "platform/ascii_text.h"

namespace xamu {

DownloadDestination DownloadDestinationOf(const std::string& RutaAplicacion,
                                          const std::string& Archivo) {
  // "a.b.cds" gives "B.CDS", which is not CDS, so that file lands in Comp; a name with no dot is
  // compared whole.
  const std::string extension =
      platform::UpperAscii(std::string(TextAfterDot(Archivo, Dot::kFirst).value_or(Archivo)));
  DownloadDestination d;
  d.comprimido = extension != "RES";
  d.ejecutable = extension == "EXE";
  if (d.ejecutable) {
    d.es_lanzador = platform::EqualsIgnoringCase(Archivo, kNombreLauncher);
    d.carpeta = d.es_lanzador ? SubfolderPath(RutaAplicacion, kCarpetaWork1) : RutaAplicacion;
  } else if (extension == "CDS") {
    d.carpeta = SubfolderPath(RutaAplicacion, kCarpetaArchivosCDS);
  } else if (platform::EqualsIgnoringCase(Archivo, kArchivoConfiguracion)) {
    d.carpeta = SubfolderPath(RutaAplicacion, kCarpetaWork1);
  } else {
    d.carpeta = SubfolderPath(RutaAplicacion, kCarpetaComp);
  }
  return d;
}

InstalledDestination InstalledDestinationOf(const std::string& RutaAplicacion,
                                            const std::string& nombre) {
  const bool programa = HasExtension(nombre, "EXE");
  return {.carpeta = programa ? RutaAplicacion : SubfolderPath(RutaAplicacion, kCarpetaComp),
          .programa = programa};
}

}  // namespace xamu
