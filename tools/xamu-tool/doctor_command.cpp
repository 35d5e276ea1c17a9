#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "installation/layout.h"
#include "installation/write_checks.h"
#include "launcher/descarga_directa.h"
#include "launcher/installation_checks.h"
#include "launcher/inventario.h"
#include "launcher/programas.h"
#include "launcher/settings.h"
#include "platform/drive_type.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/host_lookup.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/system_proxy.h"
#include "platform/url.h"
#include "service/clientes.h"
#include "service/errors.h"
#include "settings_sources.h"
#include "tables/catalogo.h"
#include "tables/column_types.h"
#include "tables/data_packet.h"

namespace xamu::tool {
namespace {

enum class Result { kOk, kWarning, kFailed };

class Checks {
 public:
  void Report(Result result, const char* check, const std::string& reason) {
    static constexpr const char* kWords[] = {"ok", "warning", "failed"};
    std::printf("%-8s %s: %s\n", kWords[static_cast<int>(result)], check, reason.c_str());
    std::fflush(stdout);
    failed_ = failed_ || result == Result::kFailed;
  }
  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};

const char* DriveTypeName(platform::DriveType type) {
  switch (type) {
    case platform::DriveType::kFixed:
      return "a local disk";
    case platform::DriveType::kRemovable:
      return "a removable disk";
    case platform::DriveType::kRemote:
      return "a network drive";
    case platform::DriveType::kCdRom:
      return "a CD-ROM";
    case platform::DriveType::kRamDisk:
      return "a RAM disk";
    default:
      return "a drive of unknown kind";
  }
}

// The files the install would take from Work1.
std::vector<std::string> StagedFiles(const std::string& work1) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::ListFolder(work1, "*.*")) {
    if (!entry.attributes.directory) names.push_back(entry.name);
  }
  return names;
}

// The host of an address: without its scheme, user, port and path.
std::string HostOf(const std::string& url) {
  const std::optional<platform::UrlParts> parts = platform::ParseUrl(url);
  if (!parts) return {};
  const std::string& host = parts->host;
  // An IPv6 address is looked up without the brackets an address writes it in.
  return host.starts_with('[') && host.ends_with(']') ? host.substr(1, host.size() - 2) : host;
}

// The web server answers a name that cannot exist with a status of its own; only a
// connection that fails is a failure.
void CheckWebServer(Checks& checks, const LauncherSettings& settings) {
  const std::string url =
      DireccionPrograma(settings.service.URLServ, "xamu-doctor-no-such-file.txt");
  MemoryStream body;
  try {
    DescargarDirecto(url, settings.service, body, {});
    checks.Report(Result::kWarning, "web server", "GET " + url + " found a file");
  } catch (const EIdHTTPProtocolException& e) {
    const std::string text = e.what();
    if (text.starts_with("HTTP/1.1 ")) {
      checks.Report(Result::kOk, "web server", "GET " + url + " answered " + text.substr(9));
    } else {
      checks.Report(Result::kFailed, "web server",
                    "GET " + url + ": " + text + "; program updates download from there: check " +
                        "URLServ in " + kArchivoConfiguracion + ", the proxy, and that the " +
                        "vendor's web server runs");
    }
  }
}

}  // namespace

// One verdict on writing: the launcher's probe at its start (the folder and its plain
// subfolders, a read-only or hidden one skipped with all below it) and the synchronization's
// (the folder and the four it writes in, each as it probes them). A folder that is missing is
// made by the synchronization, if its parent can be written.
void CheckWriteAccess(Checks& checks, const std::string& folder, const std::string& ruta) {
  const platform::Outcome start = VerificarPermisoEscritura(folder, platform::RealFileSystem());
  std::vector<std::string> refused;
  if (!start) refused.push_back(start.Subject());
  for (const std::string& carpeta : {ruta, ruta + kCarpetaArchivosCDS, ruta + kCarpetaTemporales,
                                     ruta + kCarpetaWork1, ruta + kCarpetaComp}) {
    std::error_code error;
    if (std::filesystem::exists(carpeta, error) &&
        !PuedeGrabarEnCarpeta(carpeta, platform::RealFileSystem()) &&
        std::find(refused.begin(), refused.end(), carpeta) == refused.end()) {
      refused.push_back(carpeta);
    }
  }
  if (refused.empty()) {
    checks.Report(Result::kOk, "write access",
                  "the launcher and the synchronization can write in every folder they use");
    return;
  }
  std::string quoted;
  for (const std::string& carpeta : refused) quoted += " '" + carpeta + "'";
  // On Windows the usual cause is an installation under Program Files, which a standard user
  // may not write: a program with a manifest gets no virtual copy there.
  const std::string remedy =
      platform::kPathSeparator == '\\'
          ? "; its users must be able to change files there: install it in a folder of its own "
            "outside Program Files (for instance C:\\XAMU Web\\), or give its users the right "
            "to modify it (the folder's Properties, Security)"
          : "; make them writable: chmod u+w" + quoted;
  checks.Report(Result::kFailed, "write access",
                "cannot write in " + Listed(refused) +
                    (start ? ": the synchronization would stop with \"is write protected\""
                           : ": the launcher would stop at its start (\"Not authorized to create "
                             "or read files\")") +
                    remedy);
}

// What the control file tells the launcher: the installation it works on (RutaAplicacion,
// used as written) and an identity of its own.
void CheckControlSettings(Checks& checks, const std::string& ruta) {
  constexpr const char* kCheck = "control settings";
  const std::string path = platform::ControlIniPath();
  const std::optional<ArchivoControl> control =
      LeerArchivoControl(path, platform::RealFileSystem());
  if (!control) {
    checks.Report(Result::kOk, kCheck, "no " + path + ": the launcher works on its own folder");
    return;
  }
  const std::string& named = control->RutaAplicacion;
  const std::string values = path + ": RutaAplicacion=" + named +
                             ", IDClienteInterno=" + std::to_string(control->IDClienteInterno) +
                             ", IDUsuarioInterno=" + std::to_string(control->IDUsuarioInterno);
  if (named.empty()) {
    checks.Report(Result::kFailed, kCheck,
                  values +
                      "; with no RutaAplicacion the launcher stops at its start: write the "
                      "installation folder, RutaAplicacion=" +
                      ruta);
    return;
  }
  // Used as written: names are joined to it without a separator of their own.
  if (named.back() != platform::kPathSeparator && named.back() != '/') {
    checks.Report(Result::kFailed, kCheck,
                  values + "; without its closing " + platform::kPathSeparator +
                      " the launcher makes its folders beside it (" + named + kCarpetaComp +
                      ") and cannot open the session: write RutaAplicacion=" + named +
                      platform::kPathSeparator);
    return;
  }
  // Names are compared as the launcher finds files: with either separator on Windows, and
  // without regard to letter case (on Linux too, where it resolves them so).
  checks.Report(Result::kOk, kCheck,
                values + (platform::EqualsIgnoringCase(ApplicationFolder(named), ruta)
                              ? std::string()
                              : "; the launcher works there, not in " + ruta));
}

// Whether the addresses of URLServ answer as the vendor's SOAP services: each is asked for
// an operation that no service has, which changes nothing, and must refuse it with a fault.
void CheckServices(Checks& checks, const LauncherSettings& settings) {
  for (const auto& [servicio, nombre] :
       {std::pair{Servicio::kSincronizacion, "synchronization service"},
        std::pair{Servicio::kAutenticacion, "authentication service"}}) {
    const std::string endpoint = servicio == Servicio::kSincronizacion
                                     ? EndpointSincronizacion(settings.service.URLServ)
                                     : EndpointAutenticacion(settings.service.URLServ);
    try {
      const std::string fault = SondearServicio(servicio, settings.service);
      checks.Report(
          Result::kOk, nombre,
          endpoint + " answers as a SOAP service (a request for no operation: \"" + fault + "\")");
    } catch (const Error& e) {
      checks.Report(Result::kFailed, nombre,
                    endpoint + " does not answer as the SOAP service (" + e.Kind() + ": " +
                        e.what() + "); check URLServ in " + kArchivoConfiguracion +
                        " and the proxy");
    }
  }
}

// The catalogue's tables that no dataset file holds, by IDObjeto, a file being a table's
// when it has that table's columns. A table whose columns the catalogue leaves to the
// service cannot be told and is not listed.
std::vector<std::string> MissingTables(const std::vector<DataPacket>& packets) {
  std::vector<std::string> missing;
  for (const EntradaCatalogo& tabla : Catalogo()) {
    if (tabla.columnas.empty()) continue;
    const auto same_columns = [&](const DataPacket& packet) {
      if (packet.columns.size() != tabla.columnas.size()) return false;
      for (std::size_t i = 0; i < packet.columns.size(); ++i) {
        if (packet.columns[i].name != DescribirColumna(tabla.columnas[i]).name) return false;
      }
      return true;
    };
    if (std::none_of(packets.begin(), packets.end(), same_columns)) {
      missing.push_back(std::to_string(tabla.IDObjeto));
    }
  }
  return missing;
}

// Which kind of program the main application is, and whether this machine can start it.
void CheckMainApplication(Checks& checks, const std::string& program) {
  constexpr const char* kCheck = "main application";
  switch (platform::KindOfProgram(program)) {
    case platform::ProgramKind::kMissing:
      checks.Report(Result::kFailed, kCheck,
                    program +
                        " is missing; the launcher hands over to nothing until an update "
                        "or the vendor's installer brings it");
      return;
    case platform::ProgramKind::kWindows:
      if (const std::string wine = platform::WineProgram(); !wine.empty()) {
        checks.Report(Result::kOk, kCheck,
                      program + " is a Windows program, started through Wine (" + wine + ")");
      } else {
        checks.Report(Result::kFailed, kCheck,
                      program +
                          " is a Windows program and Wine is needed to start it: install "
                          "the package wine, or name the Wine program in XAMU_WINE");
      }
      return;
    case platform::ProgramKind::kNative:
      checks.Report(Result::kOk, kCheck, program + " is a program of this system");
      return;
    case platform::ProgramKind::kUnstartable:
      checks.Report(Result::kFailed, kCheck,
                    program +
                        " cannot be started: it is neither a Windows program nor an "
                        "executable program of this system; the vendor's installer "
                        "brings the right one");
      return;
  }
}

void Doctor(const std::string& folder) {
  Checks checks;
  const std::string ruta = ApplicationFolder(folder);
  std::error_code error;
  const bool is_folder = std::filesystem::is_directory(folder, error);
  // Named as the launcher names it, so that every path printed has one kind of separator.
  checks.Report(is_folder ? Result::kOk : Result::kFailed, "folder",
                is_folder ? ruta
                          : ruta + (std::filesystem::exists(folder, error) ? " is not a folder"
                                                                           : " does not exist"));

  if (is_folder) CheckWriteAccess(checks, folder, ruta);
  CheckControlSettings(checks, ruta);

  const platform::DriveType drive = platform::GetDriveType(folder);
  checks.Report(drive == platform::DriveType::kFixed ? Result::kOk : Result::kFailed, "drive",
                std::string("on ") + DriveTypeName(drive));

  // The desktop's proxy depends on the address, so it is the one the settings ask for URLServ.
  std::optional<ProxySistemaInfo> proxy;
  std::string proxy_address;
  const ProxySistemaPara ask = [&](const std::string& url) {
    proxy_address = url;
    proxy = ProxySistemaDelEscritorio(url);
    return *proxy;
  };
  std::optional<LauncherSettings> settings;
  std::string settings_error;
  const SettingsSources sources = FindSettingsSources(ruta);
  try {
    settings = LeerConfiguracion(ruta, ask, platform::RealFileSystem());
  } catch (const Error& e) {
    settings_error = sources.settings_file + ": " + e.Kind() + ": " + e.what();
  }
  if (proxy) {
    checks.Report(Result::kOk, "system proxy",
                  (proxy->ProxySistema ? "named: " + proxy->Proxy + ":" + proxy->PortProxy
                                       : std::string("none")) +
                      " for " + proxy_address);
  }
  if (settings) {
    checks.Report(sources.settings_found ? Result::kOk : Result::kWarning, "settings",
                  std::string(sources.settings_found ? "read " : "no ") + sources.settings_file +
                      "; defaults: " + Listed(sources.defaults));
  } else {
    checks.Report(Result::kFailed, "settings", settings_error);
  }
  if (settings) {
    PinnedPublishers publishers = InstallationPublishers(ruta, settings->FirmantesProgramas);
    checks.Report(
        Result::kOk, "publishers",
        !publishers.Checking() ? std::string("none pinned: program files are installed unchecked")
        : publishers.Pins().empty() ? publishers.Source() + ": every Windows program is refused"
                                    : Listed(publishers.Pins()) + ", from " + publishers.Source());
  }

  if (!is_folder) {
    checks.Report(Result::kWarning, "service host", "not checked without an installation");
  } else if (settings) {
    const std::string host = HostOf(settings->service.URLServ);
    if (platform::HostResolves(host)) {
      checks.Report(Result::kOk, "service host", host + " resolves");
      CheckWebServer(checks, *settings);
      CheckServices(checks, *settings);
    } else {
      checks.Report(Result::kFailed, "service host",
                    host + " of " + settings->service.URLServ + " does not resolve");
    }
  }

  const bool launcher = ProcesoEnEjecucion(kNombreLauncher, 1);
  const bool application = ProcesoEnEjecucion(kNombreAplicacion, 1);
  checks.Report(launcher || application ? Result::kWarning : Result::kOk, "other copies",
                launcher      ? "a launcher is running"
                : application ? "the main application is running"
                              : "none running");

  const std::vector<std::string> staged = StagedFiles(ruta + kCarpetaWork1);
  checks.Report(staged.empty() ? Result::kOk : Result::kWarning, kCarpetaWork1,
                staged.empty() ? "empty" : "files left from an update: " + Listed(staged));

  std::vector<std::string> broken;
  std::vector<DataPacket> packets;
  // The dataset files the launcher lists, and sends the service as its own.
  const std::vector<std::string> datasets =
      ListarInventario(ruta, platform::RealFileSystem()).datasets;
  for (const std::string& name : datasets) {
    const std::string path = SubfolderPath(ruta, kCarpetaArchivosCDS) + name;
    const std::optional<TipoArregloByte> bytes = platform::ReadFileBytes(path);
    try {
      if (!bytes) throw EInOutError("cannot read");
      packets.push_back(ReadDataPacket(*bytes));
    } catch (const Error& e) {
      broken.push_back(name + " (" + e.what() + ")");
    }
  }
  const char* fetch = "; start the launcher, or run xamu-tool sync, to fetch them";
  if (!broken.empty()) {
    checks.Report(Result::kFailed, kCarpetaArchivosCDS,
                  "do not load: " + Listed(broken) + "; delete them and synchronize again");
  } else if (datasets.empty()) {
    checks.Report(Result::kFailed, kCarpetaArchivosCDS,
                  std::string("no dataset files: the tables were never synchronized") + fetch);
  } else if (const std::vector<std::string> missing = MissingTables(packets); !missing.empty()) {
    checks.Report(Result::kFailed, kCarpetaArchivosCDS,
                  std::to_string(datasets.size()) + " dataset files load, but no file holds " +
                      std::to_string(missing.size()) + " of the catalogue's tables (IDObjeto " +
                      Listed(missing) + ")" + fetch);
  } else {
    checks.Report(Result::kOk, kCarpetaArchivosCDS,
                  std::to_string(datasets.size()) + " dataset files load, each table there");
  }

  CheckMainApplication(checks, ruta + kNombreAplicacion);
  if (checks.Failed()) throw ExitCode{1};
}

}  // namespace xamu::tool
