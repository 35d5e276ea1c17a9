#include "launcher/lanzador.h"

#include "installation/instalar_preparados.h"
#include "installation/layout.h"
#include "launcher/arranque.h"
#include "launcher/cargar_xamu.h"
#include "launcher/installation_checks.h"
#include "launcher/interfaz_registrada.h"
#include "launcher/inventario.h"
#include "launcher/sesion.h"
#include "platform/ascii_text.h"
#include "platform/drive_type.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/run_log.h"
#include "platform/system_proxy.h"
#include "platform/user_language.h"
#include "service/clientes.h"
#include "ui/codigos.h"
#include "ui/idioma_sistema.h"

namespace xamu {
namespace {

constexpr std::size_t kListaMinima = 5;  // a shorter update list holds no program

// The kind and text of the exception being handled.
std::string ExcepcionActual() {
  try {
    throw;
  } catch (const std::exception& e) {
    return KindName(e) + ": " + e.what();
  } catch (...) {
    return "of an unknown kind";
  }
}

// The settings as support needs them; the proxy password is never written.
void RegistrarConfiguracion(const LauncherSettings& settings, std::uint8_t idioma) {
  const ServiceSettings& c = settings.service;
  platform::LogLine(
      "settings: URLServ " + c.URLServ + ", ProxySistema " + std::to_string(c.ProxySistema) +
      ", Proxy " + c.Proxy + ", PortProxy " + c.PortProxy + ", UserProxy " + c.UserProxy +
      ", PasswordProxy " + (c.PasswordProxy.empty() ? "empty" : "set") + ", BloqueDeDatosStatus " +
      std::to_string(settings.BloqueDeDatosStatus) + ", BloqueDeDatosValor " +
      std::to_string(settings.BloqueDeDatosValor) + ", Idioma " + std::to_string(idioma));
}

const char* DescribirOpcion(OpcionActualizacion opcion) {
  switch (opcion) {
    case OpcionActualizacion::kTodo:
      return "every file";
    case OpcionActualizacion::kFaltantes:
      return "the missing files";
    case OpcionActualizacion::kNinguna:
      break;
  }
  return "none";
}

}  // namespace

Machine RealMachine() {
  return {.archivos = platform::RealFileSystem(), .copias = RealRunningCopies()};
}

Lanzador::Lanzador(EstadoLanzador& estado, PantallaLanzador& pantalla, InterfazUsuario& ui,
                   Salidas salidas, Machine machine)
    : estado_(estado),
      pantalla_(pantalla),
      ui_(ui),
      salidas_(std::move(salidas)),
      archivos_(machine.archivos),
      copias_(machine.copias),
      descarga_(estado, pantalla, ui, machine.archivos, [this] { Terminar(); }) {}

Lanzador::~Lanzador() {
  theThread.reset();
  estado_.RutaAplicacion.clear();
}

void Lanzador::Aviso(std::uint16_t codigo, bool SalirAlCerrar) {
  ui_.MostrarAviso(AvisoDeSesion(estado_, codigo, false, SalirAlCerrar));
}

void Lanzador::Mensaje(const std::string& texto) {
  platform::LogLine("message: " + texto);
  pantalla_.Mensaje(texto);
}

void Lanzador::Terminar(int codigo) {
  TerminarRegistroHttp();
  platform::LogLine("exit " + std::to_string(codigo));
  terminado_ = true;
  salidas_.TerminarProceso(codigo);
}

bool Lanzador::FormCreate() {
  SW_HTML_SOAP = false;
  control_ = LeerArchivoControl(platform::ControlIniPath(), archivos_);
  estado_.RutaAplicacion = FormarRutaAplicacion(control_);
  platform::LogLine("installation " + estado_.RutaAplicacion);
  // A control file that names no folder (or cannot be read) leaves none: nothing is made in
  // whatever folder the process happens to start in; the sequence says so.
  if (estado_.RutaAplicacion.empty()) return true;
  // A folder from which Windows could not start the main application is refused before
  // anything is made in it, rather than after a whole update and synchronization.
  if (platform::PathTooLongToStart(estado_.RutaAplicacion + kNombreAplicacion)) {
    platform::LogLine("installation path too long to start " + std::string(kNombreAplicacion));
    Mensaje(PorIdioma<std::string>(
        ui::SistemaEnEspanol() ? kIdiomaEspanol : kIdiomaIngles,
        "La ruta de la carpeta de instalación es demasiado larga para que Windows "
        "inicie XamuWEB.exe desde ella:\n" +
            estado_.RutaAplicacion + "\nInstale XAMU Web en una carpeta de ruta más corta.",
        "The installation folder's path is too long for Windows to start "
        "XamuWEB.exe from it:\n" +
            estado_.RutaAplicacion + "\nInstall XAMU Web in a folder with a shorter path."));
    Terminar(kEstadoSinAplicacion);
    return false;
  }
  bool carpetas = true;
  for (const char* carpeta : {kCarpetaWork1, kCarpetaComp}) {
    const std::string path = estado_.RutaAplicacion + carpeta;
    if (!archivos_.IsExistingFolder(path)) (void)archivos_.CreateFolder(path);
    carpetas = carpetas && archivos_.IsExistingFolder(path);
  }
  if (carpetas) return true;
  platform::LogLine("cannot create the folders Work1 and Comp");
  // The catalogue is not loaded yet: the notice speaks the user's language.
  CargarMensajes(estado_.Mensajes, ui::SistemaEnEspanol() ? kIdiomaEspanol : kIdiomaIngles);
  Aviso(kCodigoNoPuedeGrabar);
  Terminar();
  return false;
}

void Lanzador::FormPaint() {
  try {
    Secuencia();
  } catch (...) {
    platform::LogLine("error " + ExcepcionActual());
    // An error no step handles closes the window without a word, which ends the program.
    pantalla_.CursorNormal();
    pantalla_.DetenerTemporizador();
    pantalla_.Cerrar();
  }
}

void Lanzador::Secuencia() {
  pantalla_.CursorEspera();
  const std::string& ruta = estado_.RutaAplicacion;
  estado_.Idioma = LeerIdioma(ruta, platform::UserDefaultLangId(), archivos_);
  const std::uint8_t idioma = estado_.Idioma;
  const platform::Outcome probed =
      ruta.empty() ? platform::Outcome() : VerificarPermisoEscritura(ruta, archivos_);
  if (!probed) {
    platform::LogLine("write probe failed in " + probed.Subject());
    Mensaje(PorIdioma(idioma, "No posee autorización para crear o leer archivos en la ruta: ",
                      "Not authorized to create or read files on the route: ") +
            ruta);
    return Terminar();
  }
  if (ruta.empty() || archivos_.GetDriveType(ruta) != platform::DriveType::kFixed) {
    platform::LogLine(ruta.empty() ? "no installation folder: the control file " +
                                         platform::ControlIniPath() + " names none"
                                   : "not on a local disk");
    Mensaje(PorIdioma(idioma, "Instalación válida únicamente para un disco local",
                      "Installation valid only for a local drive"));
    return Terminar();
  }
  platform::LogLine("writable, on a local disk");
  Etapa = 1;
  // The desktop's proxy may come from a script on the network: a wait, off the window.
  pantalla_.EsperarTrabajo([&] { LeerInstalacion(estado_, ProxySistemaDelEscritorio, archivos_); });
  RegistrarConfiguracion(estado_.Configuracion, idioma);
  estado_.Sincronizacion.FinalizarLanzador = false;
  pantalla_.MostrarCarga();
  pantalla_.LimpiarTextoDescarga();
  pantalla_.EstablecerTitulos(idioma);

  if (OtraCopiaEnEjecucion(copias_)) {
    platform::LogLine("another copy is running: " + DescribirOtrasCopias());
    Aviso(kCodigoProgramaEjecutandose);
    pantalla_.CursorNormal();
    salidas_.TerminarAplicacion();
    return;
  }
  // No other copy runs: what an interrupted replacement or probe left is ours to remove.
  BarrerRestos(ruta, archivos_);
  const Inventario inventario = TomarInventario(estado_, archivos_);

  try {
    pantalla_.EsperarTrabajo([&] {
      AbrirSesion(estado_, inventario.ArregloInventario,
                  *CrearClienteAutenticacion(estado_.Configuracion.service));
    });
  } catch (const std::exception& e) {
    platform::LogLine("session failed: " + KindName(e) + ": " + e.what());
    Aviso(kCodigoSinConexion, true);
    pantalla_.CursorNormal();
    return;
  }
  platform::LogLine("session: CodigoError " + std::to_string(estado_.Sincronizacion.CodigoError) +
                    ", IDCliente " + std::to_string(estado_.Sesion.IDCliente) + ", IDUsuario " +
                    std::to_string(estado_.Sesion.IDUsuario) + ", update list of " +
                    std::to_string(estado_.Sesion.ArregloProgramas.size()) + " bytes");
  if (const std::int16_t codigo = estado_.Sincronizacion.CodigoError; codigo != 0) {
    // Closing the notice ends the application rather than leave the loading window open.
    const std::uint16_t aviso = CodigoDeAviso(codigo);
    ui_.MostrarAviso(
        AvisoDeSesion(estado_, aviso, EntradaDeCodigo(estado_.Mensajes, aviso) == nullptr, true));
    pantalla_.CursorNormal();
    return;
  }
  IDPaisInterno = estado_.Sesion.IDPais;
  if (control_) {
    estado_.Sesion.IDCliente = control_->IDClienteInterno;
    estado_.Sesion.IDUsuario = control_->IDUsuarioInterno;
  }

  TipoSesion& sesion = estado_.Sesion;
  if (!sesion.ArregloDatosUsuario.empty()) {
    // The form reads a copy of its own, so that ArregloArchivosCDS keeps the list of local
    // tables the synchronization sends.
    TipoArregloByte registro = sesion.ArregloDatosUsuario;
    platform::LogLine("user data form shown");
    const int resultado = pantalla_.ActualizarDatosUsuario(ui::EntornoDatosUsuario{
        .ArregloDatosUsuario = registro,
        .Mensajes = estado_.Mensajes,
        .Sesion = {.IDCliente = sesion.IDCliente,
                   .IDUsuario = sesion.IDUsuario,
                   .NombreCliente = sesion.NombreCliente},
        .CrearClienteAutenticacion =
            [this] { return CrearClienteAutenticacion(estado_.Configuracion.service); },
        .ui = ui_,
        .Esperar =
            [this](const std::function<void()>& envio) { pantalla_.EsperarTrabajo(envio); }});
    platform::LogLine("user data form closed with " + std::to_string(resultado));
    if (resultado == ui::kResultadoCancelar) return Terminar();
    pantalla_.Repintar();
    sesion.ArregloDatosUsuario.clear();
  }

  if (sesion.ArregloProgramas.size() < kListaMinima) {
    pantalla_.MostrarCarga();
    pantalla_.Repintar();
    pantalla_.EstablecerTexto(estado_.Mensajes.Sincronizando);
    pantalla_.Repintar();
    pantalla_.ProcesarEventos();
    IniciarSincronizacion();
  } else {
    OfertaActualizacion();
  }
}

void Lanzador::OfertaActualizacion() {
  ArregloSyncProgramas = LeerListaProgramas(estado_.Sesion.ArregloProgramas);
  platform::LogLine("update offered: " + std::to_string(ArregloSyncProgramas.size()) + " files");
  pantalla_.CursorNormal();
  pantalla_.MostrarOferta(ContarPresentes(ArregloSyncProgramas, estado_.ArregloArchivosLocales),
                          ArregloSyncProgramas.size());
}

void Lanzador::btnContinuarClick() {
  const OpcionActualizacion opcion = pantalla_.OpcionElegida();
  platform::LogLine(std::string("update choice: ") + DescribirOpcion(opcion));
  if (opcion == OpcionActualizacion::kNinguna) {
    pantalla_.MostrarCarga();
    IniciarSincronizacion();
    return;
  }
  if (opcion == OpcionActualizacion::kFaltantes) {
    for (TipoSyncPrograma& p : ArregloSyncProgramas) {
      if (EstaPresente(p.Archivo, estado_.ArregloArchivosLocales)) p.Status = false;
    }
  }
  // A direct download that fails sends the whole pass, every file still marked, through
  // the service.
  DownloadResult descarga;
  do {
    try {
      descarga = descarga_.Descargar(ArregloSyncProgramas, SW_HTML_SOAP);
      SW_HTML_SOAP = descarga.SW_HTML_SOAP;
      TamanoTotal = descarga.TamanoTotal;
      ArchivoDescarga = descarga.ArchivoDescarga;
    } catch (const std::exception& e) {
      platform::LogLine("download error " + KindName(e) + ": " + e.what());
      // Shown as any unexpected error of a click; the window stays on the offer, so the
      // user may confirm again or cancel.
      pantalla_.CursorNormal();
      pantalla_.ErrorInesperado(e.what());
      descarga = DownloadResult();  // kInterrumpida
    }
    if (!terminado_ && pantalla_.OfertaVisible()) pantalla_.CursorNormal();
    pantalla_.LimpiarTextoDescarga();
  } while (descarga.fin == DownloadEnd::kDirectaFallida);
  if (descarga.fin == DownloadEnd::kCompleta) TrasDescarga(descarga);
}

void Lanzador::TrasDescarga(const DownloadResult& descarga) {
  if (!descarga.lanzador) {
    IniciarSincronizacion();
    return;
  }
  // The synchronization, whose installer would put the staged settings in place, does not
  // run: they are put in place here.
  if (descarga.configuracion &&
      !InstalarConfiguracionPreparada(estado_.RutaAplicacion, archivos_)) {
    pantalla_.CursorNormal();
    // The catalogue has no description for this code: the notice shows the code line.
    ui_.MostrarAviso(AvisoDeSesion(estado_, kCodigoNoCopiaIni, true));
    Terminar();
    return;
  }
  Terminar(CargarXamu(estado_, IDPaisInterno, ui_, archivos_) ? 0 : kEstadoSinAplicacion);
}

void Lanzador::IniciarSincronizacion() {
  platform::LogLine("synchronization started");
  pantalla_.CursorEspera();
  pantalla_.MostrarCarga();
  pantalla_.IniciarTemporizador();
  Timer1Timer();
  TrabajoSincronizacion trabajo = TrabajoDelLanzador(estado_, ui_, archivos_);
  // The end is taken up when it happens rather than at the next tick, through the queue, after
  // every progress the worker reported before it.
  if (salidas_.Encargar) {
    trabajo.AlTerminar = [this] {
      salidas_.Encargar([this] {
        fin_anunciado_ = true;
        Timer1Timer();
      });
    };
  }
  theThread = std::make_unique<thrdSincronizar>(std::move(trabajo), estado_.ArregloArchivosCDS,
                                                estado_.Sincronizacion);
}

void Lanzador::Timer1Timer() {
  // The end, taken up once: a tick and the worker's own word may both come for it.
  if (fin_atendido_) return;
  pantalla_.EstablecerProgreso(Etapa);
  ++Etapa;
  if (!estado_.Sincronizacion.SincronizacionTerminada()) {
    if (kProgresoMaximo < Etapa) Etapa = 1;
    return;
  }
  // A tick that sees the end before the worker's word has come through the queue leaves it to
  // that word: progress still queued would otherwise run after the end, over its notice.
  if (salidas_.Encargar && !fin_anunciado_) return;
  fin_atendido_ = true;
  pantalla_.DetenerTemporizador();
  theThread.reset();
  const EstadoSincronizacion& s = estado_.Sincronizacion;
  const std::int16_t codigo = s.CodigoError;
  platform::LogLine("synchronization ended: CodigoError " + std::to_string(codigo) + ", Fase " +
                    std::to_string(s.Fase) + ", TextoError \"" + s.TextoError + "\"");
  switch (codigo) {
    case 0:
      break;
    case kCodigoServidorEnMantenimiento:
      ui_.MostrarAviso(AvisoDeSesion(estado_, CodigoDeAviso(codigo)));
      return Terminar();
    case kCodigoFallaSincronizacion:
      Mensaje(s.TextoError + "\nFase : " + std::to_string(s.Fase));
      return Terminar();
    case kCodigoNoPuedeGrabar:
      return Terminar();
    default:
      Mensaje(estado_.Mensajes.Aviso + ": " + std::to_string(codigo) + " : " +
              std::to_string(s.Fase));
      return Terminar();
  }
  pantalla_.EstablecerProgreso(kProgresoMaximo);
  const bool entregada = CargarXamu(estado_, IDPaisInterno, ui_, archivos_);
  pantalla_.CursorNormal();
  Terminar(entregada ? 0 : kEstadoSinAplicacion);
}

}  // namespace xamu
