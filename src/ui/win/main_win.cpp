// LauncherXamuWEB.exe for Windows: brings the installation up to date and hands the session
// to the main application. Every end of an attended run has exit code 0 but one without a
// main application to hand over to (4); an unattended run that a window would stop ends with 3.
#include <objbase.h>

#include <cstdio>
#include <string>

#include "launcher/estado_lanzador.h"
#include "launcher/interfaz_registrada.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/process_memory.h"
#include "platform/run_log.h"
#include "platform/system_proxy.h"
#include "platform/version.h"
#include "platform/windows_api_win.h"
#include "ui/desatendido.h"
#include "ui/win/lanzador_win.h"
#include "ui/win/ventana_win.h"

namespace {

constexpr const char* kAyuda =
    "Usage: LauncherXamuWEB.exe [--help | --version]\n"
    "\n"
    "Brings the installation in its own folder up to date with the vendor's services,\n"
    "synchronizes the reference tables, and hands the session to XamuWEB.exe.\n"
    "\n"
    "Settings: XAMUwebIP.ini in its folder, section [XAMUWIN], names the vendor's services:\n"
    "  [XAMUWIN]\n"
    "  URLServ=http://services.example.com\n"
    "c:\\XamuINI\\eXamu.ini, when present, may name another installation folder.\n"
    "\n"
    "Environment:\n"
    "  XAMU_UNATTENDED=1  nobody answers its windows: a notice or a question ends the run\n"
    "                     with its text on standard error and exit status 3\n"
    "\n"
    "Each run appends what it did to %LOCALAPPDATA%\\Xamu\\launcher.log.\n"
    "\n"
    "Exit status: 0 when the run ended as the launcher decided, 3 when an unattended run\n"
    "met a window that waits for an answer, 4 when XamuWEB.exe could not be handed the\n"
    "session in an attended run (missing, not started, or in a folder too long to start it\n"
    "from).\n";

// A windowed program has no console of its own: the answers to --help and --version go to
// the console it was started from, if any.
void HablarEnLaConsola() {
  if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
    (void)std::freopen("CONOUT$", "w", stdout);
    (void)std::freopen("CONOUT$", "w", stderr);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  xamu::platform::ReturnLargeBlocksToTheSystem();
  const std::vector<char*> argumentos = xamu::platform::Utf8Arguments(argc, argv);
  const std::string opcion = argumentos.size() > 1 ? argumentos[1] : "";
  if (opcion == "--help" || opcion == "-h" || opcion == "/?") {
    HablarEnLaConsola();
    std::fputs(kAyuda, stdout);
    return 0;
  }
  if (opcion == "--version") {
    HablarEnLaConsola();
    std::printf("LauncherXamuWEB.exe %s\n", xamu::kVersion);
    return 0;
  }
  // For the people who support its users, each run leaves its trace.
  xamu::platform::OpenRunLog(xamu::platform::RunLogPath());
  xamu::platform::LogLine(std::string("LauncherXamuWEB.exe ") + xamu::kVersion + " started");
  // The shell's "open" of the notice's mail link wants the thread in a single-threaded
  // apartment.
  (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // The system's proxy, read while the window is made.
  xamu::platform::PrepareSystemProxy();
  xamu::ui::EstablecerDesatendido(xamu::platform::EnvironmentValue("XAMU_UNATTENDED") == "1");
  xamu::RegistrarIntercambiosHttp();
  xamu::EstadoLanzador estado;
  xamu::LanzadorWin lanzador(estado, xamu::SalidasDelProceso(), xamu::RealMachine());
  if (!lanzador.Comportamiento().FormCreate()) return 0;
  HWND ventana = lanzador.Ventana().hwnd();
  ShowWindow(ventana, SW_SHOW);
  UpdateWindow(ventana);
  MSG msg;
  // Tab, the arrows between the choices, Enter and Esc, as in a dialog.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) xamu::ui::win::Despachar(msg, ventana);
  xamu::platform::LogLine("exit 0");
  return 0;
}
