/*
 * Checks the installation and the machine before the session is used. The folder tree is walked
 * depth first, and each folder is probed for whether a file can be created in it. Processes are
 * counted by executable name, with a tie-break so that of several launchers exactly one goes on.
 * The wait for other copies goes through RunningCopies, so tests can play the processes and the
 * pauses.
 */
#include "launcher/installation_checks.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/processes.h"

namespace xamu {
namespace {

// Five looks with 400 ms pauses between them, which waits about two seconds at most for the main
// application to end.
constexpr int kIntentos = 5;
constexpr int kEsperaMilisegundos = 400;

}  // namespace

void ListarSubcarpetas(const std::string& folder, TCarpetas& carpetas,
                       platform::FileSystem& archivos) {
  if (!archivos.IsExistingFolder(folder)) return;
  // Each subfolder is pushed and then walked at once, which puts its own subfolders straight after
  // it and keeps the listing depth first.
  for (const platform::FolderEntry& entry : archivos.ListFolder(JoinPath(folder, ""), "*.*")) {
    if (entry.name.starts_with('.') || !entry.attributes.IsPlainDirectory()) continue;
    carpetas.push_back(JoinPath(folder, entry.name));
    ListarSubcarpetas(carpetas.back(), carpetas, archivos);
  }
}

bool PuedeCrearArchivo(const std::string& folder, platform::FileSystem& archivos) {
  return archivos.CanCreateFileIn(folder);
}

platform::Outcome VerificarPermisoEscritura(const std::string& folder,
                                            platform::FileSystem& archivos) {
  // The folder itself comes first, so a refusal there is reported about it before any subfolder is
  // tried.
  TCarpetas carpetas = {folder};
  ListarSubcarpetas(folder, carpetas, archivos);
  for (const std::string& carpeta : carpetas) {
    if (!PuedeCrearArchivo(carpeta, archivos)) {
      return platform::Outcome::Failure("no file can be created there").About(carpeta);
    }
  }
  return platform::Outcome();
}

bool ProcesoEnEjecucion(std::string_view name, std::uint8_t n) {
  const std::vector<platform::RunningProcess> processes = platform::RunningProcesses();
  const auto named = [&](const platform::RunningProcess& p) {
    return platform::HasExecutableName(p, name);
  };
  const auto self =
      std::ranges::find(processes, platform::CurrentProcessId(), &platform::RunningProcess::pid);
  // When this process is missing from the list, no process yields and every named process is
  // counted.
  const bool self_is_named = self != processes.end() && named(*self);
  // Copies of this very program started after it yield to it, as it yields to those started
  // before: of two launchers started at once, exactly one, the first, goes on.
  const auto yields = [&](const platform::RunningProcess& p) {
    // Worked example: two launchers start at the same instant with pids 100 and 200. In 100, pid
    // 200 yields, so the count is 1 and n = 2 is not reached. In 200, pid 100 does not yield, so
    // the count reaches 2 and the answer is true.
    return self_is_named && p.pid != self->pid &&
           (p.start > self->start || (p.start == self->start && p.pid > self->pid));
  };
  int count = 0;
  for (const platform::RunningProcess& process : processes) {
    // The count rises only for processes that do not yield, and the search stops as soon as it
    // reaches n.
    if (named(process) && !yields(process) && ++count >= n) return true;
  }
  return false;
}

std::string DescribirOtrasCopias() {
  std::string descripcion;
  for (const platform::RunningProcess& process : platform::RunningProcesses()) {
    if (process.pid == platform::CurrentProcessId()) continue;
    // A process is checked against both names, and it is listed once for each name it matches.
    for (const char* buscado : {kNombreLauncher, kNombreAplicacion}) {
      if (!platform::HasExecutableName(process, buscado)) continue;
      if (!descripcion.empty()) descripcion += ", ";
      descripcion += std::string(buscado) + " pid " + std::to_string(process.pid);
    }
  }
  return descripcion;
}

RunningCopies& RealRunningCopies() {
  class Real final : public RunningCopies {
   public:
    bool Running(std::string_view name, std::uint8_t n) override {
      return ProcesoEnEjecucion(name, n);
    }
    void Pause(int milliseconds) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
  };
  // Built on the first call and kept for the rest of the process.
  static Real copias;
  return copias;
}

bool OtraCopiaEnEjecucion(RunningCopies& copias) {
  // Counting this process, 2 means another launcher is running, and that is answered without any
  // pause.
  if (copias.Running(kNombreLauncher, 2)) return true;
  for (int intento = 0; intento < kIntentos; ++intento) {
    // Returns as soon as no other launcher and no main application is seen; otherwise it pauses
    // and looks again.
    if (!copias.Running(kNombreLauncher, 2) && !copias.Running(kNombreAplicacion, 1)) return false;
    copias.Pause(kEsperaMilisegundos);
  }
  return true;
}

}  // namespace xamu
