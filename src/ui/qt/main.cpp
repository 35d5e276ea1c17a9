// LauncherXamuWEB.exe: brings the installation up to date and hands the session to the
// main application. Every end of an attended run has exit code 0 but one without a main
// application to hand over to (4); an unattended run that a window would stop ends with 3, and
// a start without a display with 1.
#include <QApplication>
#include <cstdio>
#include <string>

#include "launcher/estado_lanzador.h"
#include "launcher/interfaz_registrada.h"
#include "platform/environment.h"
#include "platform/process_memory.h"
#include "platform/run_log.h"
#include "platform/system_proxy.h"
#include "platform/version.h"
#include "ui/desatendido.h"
#include "ui/qt/fuentes.h"
#include "ui/qt/imagenes.h"
#include "ui/qt/lanzador_qt.h"
#include "ui/qt/traducciones.h"

namespace {

constexpr const char* kAyuda =
    "Usage: LauncherXamuWEB.exe [--help | --version]\n"
    "\n"
    "Brings the installation in its own folder up to date with the vendor's services,\n"
    "synchronizes the reference tables, and hands the session to XamuWEB.exe (a Windows\n"
    "program is started through Wine).\n"
    "\n"
    "Settings: XAMUwebIP.ini in its folder, section [XAMUWIN], names the vendor's services:\n"
    "  [XAMUWIN]\n"
    "  URLServ=http://services.example.com\n"
    "\n"
    "Environment:\n"
    "  XAMU_CONTROL_INI   the control file that may name another installation\n"
    "                     (default /etc/XamuINI/eXamu.ini)\n"
    "  XAMU_UNATTENDED=1  nobody answers its windows: a notice or a question ends the run\n"
    "                     with its text on standard error and exit status 3 (also on Qt's\n"
    "                     offscreen and minimal platforms)\n"
    "  XAMU_WINE          the Wine program that starts a Windows XamuWEB.exe (default:\n"
    "                     wine on the PATH)\n"
    "  XDG_STATE_HOME     where the run log goes: $XDG_STATE_HOME/xamu/launcher.log\n"
    "\n"
    "Exit status: 0 when the run ended as the launcher decided, 1 without a display,\n"
    "3 when an unattended run met a window that waits for an answer, 4 when XamuWEB.exe\n"
    "could not be handed the session in an attended run (missing, not started, or in a\n"
    "folder too long to start it from).\n";

// Whether Qt has a display to open: a platform named, or an X or Wayland display set.
bool HayPantalla() {
  using xamu::platform::EnvironmentValue;
  return !EnvironmentValue("QT_QPA_PLATFORM").empty() || !EnvironmentValue("DISPLAY").empty() ||
         !EnvironmentValue("WAYLAND_DISPLAY").empty();
}

}  // namespace

int main(int argc, char* argv[]) {
  xamu::platform::ReturnLargeBlocksToTheSystem();
  const std::string opcion = argc > 1 ? argv[1] : "";
  if (opcion == "--help" || opcion == "-h") {
    std::fputs(kAyuda, stdout);
    return 0;
  }
  if (opcion == "--version") {
    std::printf("LauncherXamuWEB.exe %s\n", xamu::kVersion);
    return 0;
  }
  // For the people who support its users, each run leaves its trace.
  xamu::platform::OpenRunLog(xamu::platform::RunLogPath());
  xamu::platform::LogLine(std::string("LauncherXamuWEB.exe ") + xamu::kVersion + " started");
  if (!HayPantalla()) {
    // Qt would abort; the user is told why in one line instead.
    const char* texto =
        "no display to show the launcher on: DISPLAY and WAYLAND_DISPLAY are not set (to run "
        "without one, set QT_QPA_PLATFORM=offscreen)";
    xamu::platform::LogLine(texto);
    xamu::platform::LogLine("exit 1");
    std::fprintf(stderr, "LauncherXamuWEB.exe: %s\n", texto);
    return 1;
  }
  // Both read while Qt starts: the desktop's proxy, ready by the time the settings ask for
  // it, and Qt's own texts in the user's language.
  xamu::platform::PrepareSystemProxy();
  xamu::ui::TraduccionesDeQt traducciones;
  QApplication app(argc, argv);
  QApplication::setApplicationName("Xamu Launcher");
  QApplication::setApplicationDisplayName("Xamu Launcher");
  // The desktop entry's name (the window's app id on Wayland), and every window's icon.
  QGuiApplication::setDesktopFileName("xamu-launcher");
  QApplication::setWindowIcon(xamu::ui::IconoAplicacion());
  traducciones.Instalar();
  const QString plataforma = QGuiApplication::platformName();
  xamu::ui::EstablecerDesatendido(xamu::platform::EnvironmentValue("XAMU_UNATTENDED") == "1" ||
                                  plataforma == "offscreen" || plataforma == "minimal");
  xamu::ui::InstalarSustitucionesDeFuentes();
  xamu::RegistrarIntercambiosHttp();
  xamu::EstadoLanzador estado;
  xamu::LanzadorQt lanzador(estado, xamu::SalidasDelProceso(), xamu::RealMachine());
  if (!lanzador.Comportamiento().FormCreate()) return 0;
  lanzador.Ventana().show();
  (void)QApplication::exec();  // the exit code is 0 whatever ends the loop
  xamu::platform::LogLine("exit 0");
  return 0;
}
