#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/estado_lanzador.h"
#include "launcher/installation_checks.h"
#include "launcher/pantalla_lanzador.h"
#include "launcher/program_download.h"
#include "launcher/programas.h"
#include "launcher/settings.h"
#include "sync/thrd_sincronizar.h"
#include "ui/interfaz_usuario.h"

namespace xamu {

// The exit status of a run that could not hand the session over: XamuWEB.exe missing or not
// started (notice 156). Every other end of an attended run is 0.
inline constexpr int kEstadoSinAplicacion = 4;

// The two ways the launcher stops. Ending the process at once exits with the code given
// straight away: no later event runs and nothing is saved. Terminating the application ends
// the event loop after the current event; the window is then destroyed and the program
// returns 0.
struct Salidas {
  std::function<void(int codigo)> TerminarProceso;
  std::function<void()> TerminarAplicacion;
  // Any thread: runs the task on the user-interface thread soon, without waiting for it.
  // The worker's end reaches the timer step through it; without it, at the next tick.
  std::function<void(std::function<void()>)> Encargar = nullptr;
};

// What the launcher asks of the machine besides its screen, each behind an interface that
// tests can play: the disk, and the programs that run.
struct Machine {
  platform::FileSystem& archivos;
  RunningCopies& copias;
};
// This machine's.
Machine RealMachine();

// The launcher's behaviour: creation, the start-up sequence on the first paint, the update
// offer and what follows the download of program files (whose pass is ProgramDownload's),
// the synchronization phase with its timer, and the hand-off. It reaches the screen through
// `pantalla` (the window and the modal windows) and `ui` (the notices, which the worker shares),
// never through a widget, and the machine through `machine`, whose disk the worker shares. Lives on
// the user-interface thread for the whole run; owns the worker while it runs.
class Lanzador {
 public:
  Lanzador(EstadoLanzador& estado, PantallaLanzador& pantalla, InterfazUsuario& ui, Salidas salidas,
           Machine machine);
  ~Lanzador();  // FormDestroy
  Lanzador(const Lanzador&) = delete;
  Lanzador& operator=(const Lanzador&) = delete;

  // Settles RutaAplicacion, Work1 and Comp; false when the process was ended.
  bool FormCreate();
  void FormPaint();
  void IniciarSincronizacion();
  void Timer1Timer();
  void btnContinuarClick();

  bool SW_HTML_SOAP = false;
  std::int16_t Etapa = 0;
  std::int64_t TamanoTotal = 0;
  std::string ArchivoDescarga;
  std::int16_t IDPaisInterno = 0;
  std::vector<TipoSyncPrograma> ArregloSyncProgramas;

 private:
  void Secuencia();
  void OfertaActualizacion();
  // What follows a complete download: the hand-off when the launcher itself was fetched,
  // else the synchronization.
  void TrasDescarga(const DownloadResult& descarga);
  void Aviso(std::uint16_t codigo, bool SalirAlCerrar = false);
  void Mensaje(const std::string& texto);
  void Terminar(int codigo = 0);

  EstadoLanzador& estado_;
  PantallaLanzador& pantalla_;
  InterfazUsuario& ui_;
  Salidas salidas_;
  platform::FileSystem& archivos_;
  RunningCopies& copias_;
  std::optional<ArchivoControl> control_;  // read once, at creation
  ProgramDownload descarga_;
  std::unique_ptr<thrdSincronizar> theThread;
  bool terminado_ = false;      // the process was ended (tests go on past it)
  bool fin_atendido_ = false;   // the worker's end was taken up
  bool fin_anunciado_ = false;  // the worker's own word of its end has come through the queue
};

}  // namespace xamu
