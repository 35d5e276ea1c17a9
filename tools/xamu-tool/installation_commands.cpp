/*
 * Prints what the launcher would see in an installation folder: its settings and where each came
 * from, the tail of the run log, the program and dataset inventory, and the write-permission
 * probe. Each command reads through the launcher's own functions and the real file system, so its
 * plain lines on standard output match what a launcher run computes.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "commands.h"
#include "launcher/installation_checks.h"
#include "launcher/inventario.h"
#include "launcher/settings.h"
#include "platform/local_time.h"
#include "platform/run_log.h"
#include "platform/system_proxy.h"
#include "platform/user_language.h"
#include "settings_sources.h"

namespace xamu::tool {

void Settings(const std::string& folder, bool show_secrets) {
  const std::string ruta = ApplicationFolder(folder);
  const LauncherSettings s =
      LeerConfiguracion(ruta, ProxySistemaDelEscritorio, platform::RealFileSystem());
  const SettingsSources sources = FindSettingsSources(ruta);
  // Comment lines around the Name=value lines, which keep their form.
  std::printf("# %s: %s\n# %s: %s\n", sources.settings_file.c_str(),
              sources.settings_found ? "read" : "not found", sources.language_file.c_str(),
              sources.language_found ? "read" : "not found");
  // The password is shown as *** unless --show-secrets was given. An empty password prints empty
  // either way, so the output still shows that none is set.
  const std::string password = show_secrets || s.service.PasswordProxy.empty()
                                   ? s.service.PasswordProxy
                                   : std::string("***");
  std::printf(
      "URLServ=%s\nUserProxy=%s\nPasswordProxy=%s\nProxy=%s\nPortProxy=%s\nProxySistema=%d\n"
      "BloqueDeDatosStatus=%d\nBloqueDeDatosValor=%d\nIdioma=%d\n",
      s.service.URLServ.c_str(), s.service.UserProxy.c_str(), password.c_str(),
      s.service.Proxy.c_str(), s.service.PortProxy.c_str(), s.service.ProxySistema ? 1 : 0,
      s.BloqueDeDatosStatus ? 1 : 0, s.BloqueDeDatosValor,
      LeerIdioma(ruta, platform::UserDefaultLangId(), platform::RealFileSystem()));
  std::printf("# defaults: %s\n", Listed(sources.defaults).c_str());
}

void Log(std::size_t lines) {
  const std::string path = platform::RunLogPath();
  std::printf("%s\n",
              path.empty() ? "(no log: neither XDG_STATE_HOME nor HOME is set)" : path.c_str());
  std::error_code error;
  // A missing log is told apart from an unset location. With an empty path, the check below finds
  // no regular file and returns after printing only the explanation.
  if (!path.empty() && !std::filesystem::exists(path, error)) {
    std::printf("(no log yet: the launcher has not run for this user)\n");
    return;
  }
  // With zero lines only the path is printed. A directory or other non-regular file prints nothing
  // more.
  if (lines == 0 || !std::filesystem::is_regular_file(path, error)) return;
  std::ifstream log(path, std::ios::binary);
  if (!log) return;
  // The last lines, read from the end back: the log may hold a megabyte.
  log.seekg(0, std::ios::end);
  const std::streamoff size = log.tellg();
  std::string tail;
  std::size_t breaks = 0;
  // Reads 4096-byte blocks from the end back, each put in front of the last, until the file start
  // or lines+1 line breaks are held. The extra break is needed because the final break ends the
  // last line rather than opening a new one. For example, with lines=2 and "a\nb\nc\n", reading
  // stops once 3 breaks are counted.
  for (std::streamoff at = size; at > 0 && breaks <= lines;) {
    const std::streamoff step = std::min<std::streamoff>(at, 4096);
    at -= step;
    std::string block(static_cast<std::size_t>(step), '\0');
    log.seekg(at);
    if (!log.read(block.data(), step)) return;  // changed while read: nothing sure to print
    breaks += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
    tail.insert(0, block);
  }
  // Walks back for the lines-th break that is not the last character, and output starts just after
  // it. Traced on "a\nb\nc\n" with lines=2: the final break is passed over, the break after "b" is
  // the first seen, and the break after "a" is the second, so start lands on "b" and "b\nc\n"
  // prints. With fewer breaks, start reaches 0 and everything prints.
  std::size_t start = tail.size();
  for (std::size_t seen = 0; start > 0; --start) {
    if (tail[start - 1] == '\n' && start != tail.size() && ++seen == lines) break;
  }
  std::fputs(tail.c_str() + start, stdout);
}

void Inventory(const Arguments& args) {
  const ListadoInventario listado =
      ListarInventario(ApplicationFolder(args[0]), platform::RealFileSystem());
  for (const ArchivoLocal& archivo : listado.programas) {
    // Each program prints its name, its raw DOS date-time as eight hex digits, and that date in
    // ISO form, separated by tabs. Datasets follow, each prefixed with cds.
    std::printf("%s\t%08X\t%s\n", archivo.nombre.c_str(), archivo.fecha_dos,
                IsoDate(platform::DosDateTimeToFloatDate(archivo.fecha_dos)).c_str());
  }
  for (const std::string& nombre : listado.datasets) std::printf("cds\t%s\n", nombre.c_str());
}

void Probe(const Arguments& args) {
  const platform::Outcome probed = VerificarPermisoEscritura(args[0], platform::RealFileSystem());
  // The Outcome tests true when the write succeeded; otherwise Subject() names what could not be
  // written.
  if (probed) {
    std::printf("writable\n");
  } else {
    std::printf("not writable: %s\n", probed.Subject().c_str());
  }
}

}  // namespace xamu::tool
