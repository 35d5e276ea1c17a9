#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "installation/layout.h"
#include "platform/file_system.h"

// Looks at the installation and the machine before the session is used.
namespace xamu {

using TCarpetas = std::vector<std::string>;

// Appends the subfolders of `folder`, depth first, each followed by its own subfolders,
// in directory order. A subfolder with any attribute besides the directory one (read-only,
// hidden, a link) or a name beginning with "." is skipped with everything below it.
void ListarSubcarpetas(const std::string& folder, TCarpetas& carpetas,
                       platform::FileSystem& archivos);

// Whether a file can be created in `folder`, the probe leaving nothing there whatever
// happens (CanCreateFileIn).
bool PuedeCrearArchivo(const std::string& folder, platform::FileSystem& archivos);

// Whether a test file can be created in `folder` and in every subfolder the listing
// keeps. A failure is about the first folder that refused.
platform::Outcome VerificarPermisoEscritura(const std::string& folder,
                                            platform::FileSystem& archivos);

// True when at least `n` running processes have the executable name `name` (letter case
// ignored). When `name` is this program's own, copies started after this one are not
// counted: they yield to it.
bool ProcesoEnEjecucion(std::string_view name, std::uint8_t n);

// The other launchers and main applications that run, each as "LauncherXamuWEB.exe pid
// 4321", for the run log; this process is not among them.
std::string DescribirOtrasCopias();

// The programs that run and the pause between two looks at them, as the wait for other
// copies sees them: behind an interface, as the files are, so that tests can play them.
class RunningCopies {
 public:
  virtual ~RunningCopies() = default;
  // As ProcesoEnEjecucion.
  virtual bool Running(std::string_view name, std::uint8_t n) = 0;
  virtual void Pause(int milliseconds) = 0;
};

// This machine's: ProcesoEnEjecucion, and a sleep of the calling thread. Lives for the
// whole process.
RunningCopies& RealRunningCopies();

// Whether another launcher runs (answered at once), or the main application still runs
// after 5 looks 400 ms apart.
bool OtraCopiaEnEjecucion(RunningCopies& copias);

}  // namespace xamu
