#include "installation/instalar_preparados.h"

#include "installation/copia_verificada.h"
#include "installation/destino.h"
#include "installation/layout.h"
#include "installation/staged_set.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"
#include "platform/run_log.h"

namespace xamu {
namespace {

bool Flushed(const std::string& carpeta, platform::FileSystem& archivos) {
  const platform::Outcome flushed = archivos.FlushFolder(carpeta);
  if (!flushed) platform::LogLine("cannot flush " + carpeta + ": " + flushed.Reason());
  return static_cast<bool>(flushed);
}

// The install's failure: the catalogue's text and the file's name, as the user reads it.
platform::Outcome Failed(const std::string& texto, const std::string& nombre) {
  return platform::Outcome::OfKind("", texto + ": " + nombre).About(nombre);
}

}  // namespace

platform::Outcome InstalarPreparados(const std::string& RutaAplicacion,
                                     const TextosInstalacion& textos,
                                     platform::FileSystem& archivos) {
  const std::string work1 = SubfolderPath(RutaAplicacion, kCarpetaWork1);
  // A set whose move into Work1 was cut short is moved on first: installed without the rest
  // of its set, a program file could run with the old version of another.
  if (const platform::Outcome moved = FinishStagedSet(RutaAplicacion, archivos); !moved) {
    platform::LogLine("the staged set cannot be moved into Work1: " + moved.Described());
    return Failed(textos.NoCopiaLauncher, moved.Subject());
  }
  bool lanzador_visto = false;
  bool configuracion_vista = false;
  bool instalado = false;  // a staged file was installed and deleted
  for (const platform::FolderEntry& entry : archivos.ListFolder(work1, "*.*")) {
    const platform::FileAttributes& a = entry.attributes;
    if (a.directory || a.hidden || a.system) continue;
    const std::string& nombre = entry.name;
    const InstalledDestination instalacion = InstalledDestinationOf(RutaAplicacion, nombre);
    // A name that would leave its target folder is not installed.
    const std::optional<std::string> en_destino = FileInFolder(instalacion.carpeta, nombre);
    if (!en_destino) continue;
    if (platform::EqualsIgnoringCase(nombre, kNombreLauncher)) {
      lanzador_visto = true;
      continue;
    }
    const std::string& destino = *en_destino;
    // The outcomes of the attribute changes and the deletion are not checked: the copy, the
    // verified date and the file's presence afterwards are.
    if (archivos.FileExists(destino)) (void)archivos.SetNormalAttributes(destino);
    // The copy on the disk, its name too, before the staged file that would bring it again
    // is deleted.
    if (!CopiarArchivoVerificado(work1 + nombre, destino, archivos) ||
        !Flushed(instalacion.carpeta, archivos)) {
      platform::LogLine("cannot install " + nombre + " as " + destino);
      return Failed(textos.NoCopiaLauncher, nombre);
    }
    platform::LogLine("installed " + nombre + " as " + destino);
    if (instalacion.programa) (void)archivos.SetReadOnlyAttribute(destino);
    if (platform::EqualsIgnoringCase(nombre, kArchivoConfiguracion)) {
      configuracion_vista = true;
      continue;
    }
    (void)archivos.DeleteFile(work1 + nombre);
    if (archivos.FileExists(work1 + nombre)) return Failed(textos.NoBorraLauncher, nombre);
    instalado = true;
  }
  if (configuracion_vista && !lanzador_visto &&
      !InstalarConfiguracionPreparada(RutaAplicacion, archivos)) {
    return Failed(textos.NoCopiaLauncher, kArchivoConfiguracion);
  }
  // Not checked: a deletion that a power cut takes back installs the same file again. A start
  // with nothing installed has nothing to flush.
  if (instalado) (void)Flushed(work1, archivos);
  return platform::Outcome();
}

bool InstalarConfiguracionPreparada(const std::string& RutaAplicacion,
                                    platform::FileSystem& archivos) {
  const std::string preparada =
      SubfolderPath(RutaAplicacion, kCarpetaWork1) + kArchivoConfiguracion;
  if (!CopiarArchivoVerificado(preparada, RutaAplicacion + kArchivoConfiguracion, archivos) ||
      !Flushed(RutaAplicacion, archivos)) {
    platform::LogLine(std::string("cannot install the staged ") + kArchivoConfiguracion);
    return false;
  }
  platform::LogLine(std::string("installed the staged ") + kArchivoConfiguracion);
  (void)archivos.SetNormalAttributes(preparada);
  return true;
}

}  // namespace xamu
