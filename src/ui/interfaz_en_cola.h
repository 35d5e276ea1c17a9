#pragma once

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "ui/interfaz_usuario.h"

namespace xamu::ui {

// The user-interface interface of either toolkit, over a queue of its own. A call from the
// user-interface thread runs at once; from any other thread it is queued and the toolkit is
// asked to wake its thread at once. A notice's caller waits until the user has closed it (the
// toolkit's event loop keeps running meanwhile: timers tick under an open notice); progress
// is handed over and its caller goes on, so that a worker reporting each packet is not held
// by the window. Requests of other threads run in the order they were made. Made and destroyed on
// the user-interface thread, which is the thread that makes it, after every other thread has
// stopped calling it.
class InterfazEnCola : public InterfazUsuario {
 public:
  // `aviso` shows the notice window, `texto_progreso` and `progreso` set the main window's
  // label and bar, all on the user-interface thread. `despertar`, called on the requesting
  // thread after each request is queued, asks the toolkit to call Atender on the
  // user-interface thread at once (a posted event or message, never a polling timer).
  InterfazEnCola(std::function<void(const DatosAviso&)> aviso,
                 std::function<void(const std::string&)> texto_progreso,
                 std::function<void(int)> progreso, std::function<void()> despertar = nullptr);
  InterfazEnCola(const InterfazEnCola&) = delete;
  InterfazEnCola& operator=(const InterfazEnCola&) = delete;

  void MostrarAviso(const DatosAviso& aviso) override;
  void EstablecerTextoProgreso(const std::string& texto) override;
  void EstablecerProgreso(int posicion) override;

  // Any thread: `accion` runs on the user-interface thread at its next Atender, after what
  // is already queued; the caller does not wait for it. What is still queued when this is
  // destroyed does not run.
  void Encargar(std::function<void()> accion);

  // User-interface thread: runs what is queued, one request at a time (a notice runs its own
  // event loop until it is closed).
  void Atender();

 private:
  // A request; `hecho` is set once it has run when its caller waits for it.
  struct Entrada {
    std::function<void()> accion;
    std::promise<void>* hecho = nullptr;
  };
  void EnLaVentana(const std::function<void()>& accion);
  void Poner(Entrada entrada);

  std::function<void(const DatosAviso&)> aviso_;
  std::function<void(const std::string&)> texto_progreso_;
  std::function<void(int)> progreso_;
  std::function<void()> despertar_;
  const std::thread::id hilo_ventana_ = std::this_thread::get_id();
  // The requests of other threads, handed over under the mutex rather than through the
  // toolkit's own queue, so that the thread checkers see every hand-over.
  std::mutex mutex_;
  std::deque<Entrada> cola_;
};

}  // namespace xamu::ui
